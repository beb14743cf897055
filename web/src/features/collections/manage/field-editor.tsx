import { useQuery, useQueryClient } from "@tanstack/react-query";
import { CheckIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useRef, useState, type FormEvent, type ReactNode } from "react";
import {
  apiErrorMessage,
  Button,
  cacheEffects,
  cn,
  COLLECTION_FIELD_KINDS,
  COLLECTION_OPTION_COLORS,
  COLLECTION_ROLLUP_FUNCTIONS,
  collectionDetailQuery,
  collectionPickerQuery,
  createField,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  Input,
  Label,
  Select,
  SelectContent,
  SelectItem,
  SelectTrigger,
  SelectValue,
  Sheet,
  SheetContent,
  SheetDescription,
  SheetTitle,
  Spinner,
  updateField,
  useNotice,
  useTranslate,
  type CollectionField,
  type CollectionFieldKind,
  type CollectionRollupFunction,
} from "../outside";
import { fieldKindLabel, optionBadgeTone, optionColorLabel } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";
import { ChoiceSelect } from "../views/choice-select";
import {
  checkFieldDraft,
  createFieldInput,
  emptyOption,
  FIELD_LABEL_MAX,
  fieldDraftOf,
  fieldLimitReached,
  FIELDS_MAX,
  FORMULA_OPERATIONS,
  formulaOperandFields,
  newFieldDraft,
  relationFields,
  relationTarget,
  updateFieldInput,
  type FieldDraft,
  type FieldEditorTarget,
  type FormulaOperation,
} from "./field-form";

const OPERATION_LABELS: Readonly<Record<FormulaOperation, string>> = {
  add: "Somar (+)",
  subtract: "Subtrair (−)",
  multiply: "Multiplicar (×)",
  divide: "Dividir (÷)",
};

const ROLLUP_LABELS: Readonly<Record<CollectionRollupFunction, string>> = {
  count: "Contar vínculos",
  sum: "Somar",
  average: "Média",
  min: "Mínimo",
  max: "Máximo",
};

export interface CollectionFieldEditorProps {
  workspaceId: string;
  collectionId: string;
  target: FieldEditorTarget;
  open: boolean;
  /** Whether the viewer can manage the collection; otherwise every control is disabled. */
  canManage: boolean;
  onClose: () => void;
}

/** The property editor: a side sheet that creates a field of a chosen kind or edits, archives and restores one. */
export function CollectionFieldEditor(props: CollectionFieldEditorProps) {
  const { target } = props;
  const detail = useQuery(collectionDetailQuery(props.workspaceId, props.collectionId));
  const fields = detail.data?.fields;
  const field = "fieldId" in target ? fields?.find((entry) => entry.id === target.fieldId) : undefined;
  // The form starts once the collection's fields are known, so the kind's preselections can be made.
  const ready = fields !== undefined && ("kind" in target || field !== undefined);
  return (
    <Sheet open={props.open && ready} onOpenChange={(open) => !open && props.onClose()}>
      {ready && (
        <FieldEditorForm
          key={"kind" in target ? `new-${target.kind}` : target.fieldId}
          {...props}
          fields={fields}
          field={field}
          kind={field?.kind ?? ("kind" in target ? target.kind : "text")}
        />
      )}
    </Sheet>
  );
}

function FieldEditorForm(
  props: CollectionFieldEditorProps & {
    fields: readonly CollectionField[];
    field: CollectionField | undefined;
    kind: CollectionFieldKind;
  },
) {
  const { workspaceId, collectionId, fields, field } = props;
  const tr = useTranslate();
  const client = useQueryClient();
  const { notify } = useNotice();
  const creating = field === undefined;
  const [draft, setDraft] = useState<FieldDraft>(() => (field ? fieldDraftOf(field) : newFieldDraft(props.kind, fields)));
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const nameRef = useRef<HTMLInputElement>(null);

  const picker = useQuery({ ...collectionPickerQuery(workspaceId), enabled: draft.kind === "relation" });
  const pickerIds = (picker.data ?? []).map((entry) => entry.id);
  const target = relationTarget(draft, pickerIds);
  const limitReached = creating && fieldLimitReached(fields);
  const disabled = busy || !props.canManage;

  const change = (patch: Partial<FieldDraft>) => setDraft((current) => ({ ...current, ...patch }));
  const fail = (text: string) => {
    setMessage(text);
    notify(text);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (disabled || limitReached) return;
    const refusal = checkFieldDraft(draft, creating, target);
    if (refusal !== null) {
      fail(tr(refusal.text, refusal.values));
      return;
    }
    setBusy(true);
    setMessage(null);
    try {
      if (field) await updateField(workspaceId, collectionId, field.id, updateFieldInput(draft, field));
      else await createField(workspaceId, collectionId, createFieldInput(draft, target));
      await cacheEffects.fieldChanged(client, workspaceId, collectionId);
      props.onClose();
    } catch (error) {
      fail(
        apiErrorMessage(
          error,
          creating ? tr("Não foi possível criar a propriedade.") : tr("Não foi possível salvar a propriedade."),
        ),
      );
    } finally {
      setBusy(false);
    }
  };

  const setArchived = async (archived: boolean) => {
    if (!field || disabled) return;
    setBusy(true);
    setMessage(null);
    try {
      await updateField(workspaceId, collectionId, field.id, { archived, version: field.version });
      await cacheEffects.fieldChanged(client, workspaceId, collectionId);
      props.onClose();
    } catch (error) {
      fail(
        apiErrorMessage(
          error,
          archived ? tr("Não foi possível arquivar a propriedade.") : tr("Não foi possível restaurar a propriedade."),
        ),
      );
    } finally {
      setBusy(false);
    }
  };

  const KindIcon = fieldKindIcon(draft.kind);
  return (
    <SheetContent
      className="w-full overflow-y-auto p-5 sm:max-w-[440px]"
      onOpenAutoFocus={(event) => {
        event.preventDefault();
        nameRef.current?.focus();
        nameRef.current?.select();
      }}
    >
      <div className="flex flex-col gap-1 pr-8">
        <SheetTitle>{creating ? tr("Nova propriedade") : tr("Editar propriedade")}</SheetTitle>
        <SheetDescription>
          {creating
            ? tr("Escolha o tipo e o nome da nova coluna. Você pode editar depois pelo cabeçalho.")
            : tr("Ajuste o nome e as opções desta coluna. Os valores existentes são preservados.")}
        </SheetDescription>
      </div>
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <fieldset disabled={disabled} className="flex flex-col gap-4">
          <Row label={tr("Nome da propriedade")} htmlFor="field-editor-name">
            <Input
              ref={nameRef}
              id="field-editor-name"
              value={draft.label}
              maxLength={FIELD_LABEL_MAX}
              placeholder={tr("Ex.: Status, Prazo, Responsável")}
              onChange={(event) => change({ label: event.target.value })}
            />
          </Row>

          {creating ? (
            <Row label={tr("Tipo")}>
              <Select
                value={draft.kind}
                disabled={disabled}
                onValueChange={(next) => {
                  const kind = COLLECTION_FIELD_KINDS.find((entry) => entry === next);
                  if (kind) setDraft((current) => ({ ...newFieldDraft(kind, fields), label: current.label }));
                }}
              >
                <SelectTrigger aria-label={tr("Tipo")} className="w-full">
                  <SelectValue />
                </SelectTrigger>
                <SelectContent>
                  {COLLECTION_FIELD_KINDS.map((kind) => {
                    const Icon = fieldKindIcon(kind);
                    return (
                      <SelectItem key={kind} value={kind}>
                        <Icon className="size-4" aria-hidden />
                        {fieldKindLabel(kind)}
                      </SelectItem>
                    );
                  })}
                </SelectContent>
              </Select>
            </Row>
          ) : (
            <Row label={tr("Tipo")}>
              <p className="flex items-center gap-2 text-sm">
                <KindIcon className="size-4" aria-hidden />
                {fieldKindLabel(draft.kind)}
              </p>
              <Hint>{tr("O tipo não muda depois de criado. Para converter os valores, crie uma nova propriedade.")}</Hint>
            </Row>
          )}

          {draft.kind === "select" && <OptionsSection draft={draft} onChange={change} />}
          {draft.kind === "relation" && (
            <RelationSection
              draft={draft}
              creating={creating}
              collectionId={collectionId}
              picker={picker.data}
              pickerPending={picker.isPending}
              target={target}
              onChange={change}
            />
          )}
          {draft.kind === "formula" && (
            <FormulaSection draft={draft} fields={formulaOperandFields(fields, field?.id)} onChange={change} />
          )}
          {draft.kind === "rollup" && (
            <RollupSection workspaceId={workspaceId} draft={draft} fields={fields} creating={creating} onChange={change} />
          )}

          {limitReached && (
            <p role="status" className="text-sm text-amber-700 dark:text-amber-400">
              {tr("Limite de")} {FIELDS_MAX} {tr("propriedades atingido. Arquive uma propriedade para criar outra.")}
            </p>
          )}
          {message !== null && (
            <p role="alert" className="text-sm text-destructive">
              {message}
            </p>
          )}

          {field && (
            <div className="flex flex-col gap-1 border-t pt-3">
              <Button
                type="button"
                variant="outline"
                size="sm"
                className="self-start"
                onClick={() => void setArchived(field.archivedAt === null)}
              >
                {field.archivedAt === null ? tr("Arquivar propriedade") : tr("Restaurar propriedade")}
              </Button>
              <Hint>
                {field.archivedAt === null
                  ? tr("A coluna sai das visões, mas os valores continuam guardados.")
                  : tr("A coluna volta para as visões que já a exibiam.")}
              </Hint>
            </div>
          )}

          <div className="flex justify-end gap-2">
            <Button type="button" variant="outline" onClick={props.onClose}>
              {tr("Cancelar")}
            </Button>
            <Button type="submit" disabled={disabled || limitReached}>
              {busy && <Spinner className="size-3.5" />}
              {busy ? tr("Salvando…") : creating ? tr("Criar propriedade") : tr("Salvar alterações")}
            </Button>
          </div>
        </fieldset>
      </form>
    </SheetContent>
  );
}

function Row(props: { label: string; htmlFor?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor={props.htmlFor}>{props.label}</Label>
      {props.children}
    </div>
  );
}

function Hint(props: { children: ReactNode }) {
  return <p className="text-xs text-muted-foreground">{props.children}</p>;
}

type SectionProps = { draft: FieldDraft; onChange: (patch: Partial<FieldDraft>) => void };

function OptionsSection({ draft, onChange }: SectionProps) {
  const tr = useTranslate();
  const setOption = (index: number, patch: Partial<FieldDraft["options"][number]>) =>
    onChange({ options: draft.options.map((option, at) => (at === index ? { ...option, ...patch } : option)) });
  // The row "Adicionar" made takes the caret, so the name typed next lands in it.
  const [added, setAdded] = useState<string | null>(null);
  return (
    <section className="flex flex-col gap-2" aria-label={tr("Opções")}>
      <div className="flex items-center justify-between">
        <div>
          <p className="text-sm font-medium">{tr("Opções")}</p>
          <Hint>{tr("Cada opção vira um selo na tabela.")}</Hint>
        </div>
        <Button
          type="button"
          size="sm"
          variant="outline"
          onClick={() => {
            const option = emptyOption();
            setAdded(option.key);
            onChange({ options: [...draft.options, option] });
          }}
        >
          <PlusIcon className="size-4" />
          {tr("Adicionar")}
        </Button>
      </div>
      {draft.options.length === 0 && <Hint>{tr("Adicione ao menos uma opção.")}</Hint>}
      {draft.options.map((option, index) => {
        const row = { value1: index + 1 };
        return (
          <div key={option.key} className="flex items-center gap-2">
            <DropdownMenu>
              <DropdownMenuTrigger asChild>
                <Button type="button" size="icon-sm" variant="outline" aria-label={tr("Cor da opção {{value1}}", row)}>
                  <span className={cn("size-3.5 rounded-full border", optionBadgeTone(option.color))} aria-hidden />
                </Button>
              </DropdownMenuTrigger>
              <DropdownMenuContent>
                {COLLECTION_OPTION_COLORS.map((color) => (
                  <DropdownMenuItem key={color} onSelect={() => setOption(index, { color })}>
                    <span className={cn("size-3.5 rounded-full border", optionBadgeTone(color))} aria-hidden />
                    {optionColorLabel(color)}
                    {option.color === color && <CheckIcon className="ml-auto size-4" aria-hidden />}
                  </DropdownMenuItem>
                ))}
              </DropdownMenuContent>
            </DropdownMenu>
            <Input
              autoFocus={option.key === added}
              aria-label={tr("Nome da opção {{value1}}", row)}
              placeholder={tr("Opção {{value1}}", row)}
              maxLength={FIELD_LABEL_MAX}
              value={option.label}
              onChange={(event) => setOption(index, { label: event.target.value })}
            />
            <Button
              type="button"
              size="icon-sm"
              variant="ghost"
              aria-label={tr("Remover opção {{value1}}", row)}
              onClick={() => onChange({ options: draft.options.filter((_, at) => at !== index) })}
            >
              <Trash2Icon />
            </Button>
          </div>
        );
      })}
    </section>
  );
}

function RelationSection(
  props: SectionProps & {
    creating: boolean;
    collectionId: string;
    picker: readonly { id: string; title: string }[] | undefined;
    pickerPending: boolean;
    target: string | null;
  },
) {
  const tr = useTranslate();
  const { draft, onChange } = props;
  const title = (entry: { id: string; title: string }) =>
    `${entry.title.trim() || tr("Sem título")}${entry.id === props.collectionId ? ` ${tr("(esta coleção)")}` : ""}`;
  const cardinalityText = draft.cardinality === "one" ? tr("Um único registro") : tr("Vários registros");
  if (!props.creating) {
    const current = props.picker?.find((entry) => entry.id === draft.targetCollectionId);
    return (
      <Row label={tr("Destino")}>
        <p className="text-sm">{current ? title(current) : tr("Sem título")}</p>
        <p className="text-sm text-muted-foreground">
          {cardinalityText} {tr("em outra coleção")}
        </p>
        <Hint>{tr("O destino não muda depois de criado. Para converter, crie um campo novo.")}</Hint>
      </Row>
    );
  }
  const entries = props.picker ?? [];
  const placeholder = props.pickerPending
    ? tr("Carregando coleções…")
    : entries.length === 0
      ? tr("Nenhuma outra coleção neste espaço")
      : tr("Escolha a coleção de destino");
  return (
    <>
      <Row label={tr("Coleção de destino")}>
        <ChoiceSelect
          aria-label={tr("Coleção de destino")}
          className="w-full"
          placeholder={placeholder}
          value={props.target ?? undefined}
          options={entries.map((entry) => ({ value: entry.id, label: title(entry) }))}
          onValueChange={(targetCollectionId) => onChange({ targetCollectionId })}
        />
        <Hint>
          {tr("Cada vínculo aponta para um registro ativo do destino. Quem não lê o destino vê a célula como indisponível.")}
        </Hint>
      </Row>
      <Row label={tr("Quantos vínculos por registro")}>
        <ChoiceSelect
          aria-label={tr("Quantos vínculos por registro")}
          className="w-full"
          value={draft.cardinality}
          options={[
            { value: "many", label: tr("Vários registros") },
            { value: "one", label: tr("Um único registro") },
          ]}
          onValueChange={(cardinality) => onChange({ cardinality })}
        />
      </Row>
    </>
  );
}

function FormulaSection(props: SectionProps & { fields: readonly CollectionField[] }) {
  const tr = useTranslate();
  const { draft, onChange } = props;
  const formula = draft.formula;
  const setFormula = (patch: Partial<FieldDraft["formula"]>) => onChange({ formula: { ...formula, ...patch } });
  const options = props.fields.map((entry) => ({ value: entry.id, label: entry.label }));
  return (
    <>
      <Row label={tr("Primeiro campo (número)")}>
        <ChoiceSelect
          aria-label={tr("Primeiro campo (número)")}
          className="w-full"
          value={formula.left || undefined}
          options={options}
          onValueChange={(left) => setFormula({ left })}
        />
      </Row>
      <Row label={tr("Operação")}>
        <ChoiceSelect
          aria-label={tr("Operação")}
          className="w-full"
          value={formula.operation}
          options={FORMULA_OPERATIONS.map((operation) => ({ value: operation, label: tr(OPERATION_LABELS[operation]) }))}
          onValueChange={(operation) => setFormula({ operation })}
        />
      </Row>
      <Row label={tr("Segundo valor")}>
        <ChoiceSelect
          aria-label={tr("Segundo valor")}
          className="w-full"
          value={formula.right}
          options={[
            { value: "field", label: tr("Outro campo") },
            { value: "number", label: tr("Número fixo") },
          ]}
          onValueChange={(right) => setFormula({ right })}
        />
        {formula.right === "field" ? (
          <ChoiceSelect
            aria-label={tr("Outro campo")}
            className="w-full"
            value={formula.rightField || undefined}
            options={options}
            onValueChange={(rightField) => setFormula({ rightField })}
          />
        ) : (
          <Input
            aria-label={tr("Número fixo")}
            inputMode="decimal"
            placeholder={tr("Ex.: 2")}
            value={formula.rightNumber}
            onChange={(event) => setFormula({ rightNumber: event.target.value })}
          />
        )}
      </Row>
      <Hint>
        {tr(
          "Fórmula numérica (D4). Para contas maiores, encadeie fórmulas: uma fórmula pode usar outra. Divisão por zero e campo vazio deixam o resultado vazio.",
        )}
      </Hint>
    </>
  );
}

function RollupSection(props: SectionProps & { workspaceId: string; fields: readonly CollectionField[]; creating: boolean }) {
  const tr = useTranslate();
  const { draft, onChange } = props;
  const rollup = draft.rollup;
  const setRollup = (patch: Partial<FieldDraft["rollup"]>) => onChange({ rollup: { ...rollup, ...patch } });
  const relations = relationFields(props.fields);
  const relation = props.fields.find((entry) => entry.id === rollup.relationFieldId);
  const targetId = relation?.settings.targetCollectionId;
  const targetDetail = useQuery({
    ...collectionDetailQuery(props.workspaceId, targetId ?? ""),
    enabled: targetId !== undefined && rollup.rollupFunction !== "count",
  });
  const targetNumbers = (targetDetail.data?.fields ?? []).filter(
    (entry) => entry.kind === "number" && (entry.archivedAt === null || entry.id === rollup.targetFieldId),
  );
  return (
    <>
      <Row label={tr("Relação de origem")}>
        {relations.length === 0 && props.creating ? (
          <Hint>{tr("Crie antes um campo de relação nesta coleção.")}</Hint>
        ) : (
          <ChoiceSelect
            aria-label={tr("Relação de origem")}
            className="w-full"
            disabled={!props.creating}
            value={rollup.relationFieldId || undefined}
            options={(props.creating ? relations : relation ? [relation] : []).map((entry) => ({
              value: entry.id,
              label: entry.label,
            }))}
            onValueChange={(relationFieldId) => setRollup({ relationFieldId, targetFieldId: "" })}
          />
        )}
      </Row>
      <Row label={tr("Função")}>
        <ChoiceSelect
          aria-label={tr("Função")}
          className="w-full"
          value={rollup.rollupFunction}
          options={COLLECTION_ROLLUP_FUNCTIONS.map((fn) => ({ value: fn, label: tr(ROLLUP_LABELS[fn]) }))}
          onValueChange={(rollupFunction) => setRollup({ rollupFunction })}
        />
      </Row>
      {rollup.rollupFunction !== "count" && (
        <Row label={tr("Campo numérico no destino")}>
          <ChoiceSelect
            aria-label={tr("Campo numérico no destino")}
            className="w-full"
            value={rollup.targetFieldId || undefined}
            options={targetNumbers.map((entry) => ({ value: entry.id, label: entry.label }))}
            onValueChange={(targetFieldId) => setRollup({ targetFieldId })}
          />
          <Hint>
            {tr(
              "Soma, média, mínimo e máximo usam um campo numérico da coleção de destino. Destino ilegível deixa o rollup indisponível, sem vazar valores.",
            )}
          </Hint>
        </Row>
      )}
    </>
  );
}
