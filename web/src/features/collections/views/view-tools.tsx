import { useInfiniteQuery, useQuery } from "@tanstack/react-query";
import { ArrowDownIcon, ArrowUpDownIcon, ArrowUpIcon, FilterIcon, TriangleAlertIcon, XIcon } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import {
  apiErrorMessage,
  Button,
  Checkbox,
  cn,
  COLLECTION_FILTER_OPERATORS_BY_KIND,
  collectionOperatorNeedsValue,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  recordsListQuery,
  relationTargetsQuery,
  useLocale,
  useNotice,
  useTranslate,
  type CollectionField,
  type CollectionFilterCondition,
  type CollectionViewSort,
  type CollectionViewState,
} from "../outside";
import { CollectionDatePicker } from "../cells/date-picker";
import { fieldKindLabel, filterOperatorLabel } from "../model/display";
import { fieldKindIcon } from "../model/field-icons";
import { ChoiceSelect } from "./choice-select";
import { useDebounced } from "./use-debounced";
import {
  checkFilterRows,
  columnsSelection,
  filterRowsFromView,
  firstFilterableField,
  MAX_FILTER_ROWS,
  sortableFields,
  type FilterRow,
} from "./view-rules";

const conditionWord = (count: number, tr: (text: string) => string) => (count === 1 ? tr("condição") : tr("condições"));

export interface ViewFilterEditorProps {
  workspaceId: string;
  collectionId: string;
  view: CollectionViewState;
  fields: readonly CollectionField[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** Saves the view's filter; answers whether it was saved. */
  onSave: (filter: { conjunction: "and"; conditions: CollectionFilterCondition[] } | null) => Promise<boolean>;
}

/** The view's filter conditions, edited on a working copy and saved all at once. */
export function ViewFilterEditor(props: ViewFilterEditorProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { notify } = useNotice();
  const [rows, setRows] = useState<FilterRow[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const nextKey = useRef(1_000);
  const { open, view, fields } = props;
  useEffect(() => {
    if (!open) return;
    setRows(filterRowsFromView(view, fields));
    setError(null);
    // Rebuilt each time the popover opens, from what is saved then.
  }, [open]);
  const count = view.config.filter?.conditions.length ?? 0;
  const invalid = view.invalidFieldIds.length > 0;
  const change = (key: number, next: Partial<FilterRow>) =>
    setRows((current) => current.map((row) => (row.key === key ? { ...row, ...next } : row)));
  const firstField = firstFilterableField(fields);
  const add = () => {
    if (!firstField) return setError(tr("Crie ou restaure um campo para adicionar filtros."));
    if (rows.length >= MAX_FILTER_ROWS)
      return setError(tr("A visão aceita até {{value1}} condições.", { value1: MAX_FILTER_ROWS }));
    nextKey.current += 1;
    setRows([
      ...rows,
      {
        key: nextKey.current,
        fieldId: firstField.id,
        operator: COLLECTION_FILTER_OPERATORS_BY_KIND[firstField.kind][0]!,
        value: "",
      },
    ]);
  };
  const apply = async () => {
    const checked = checkFilterRows(rows, fields);
    if (!checked.ok) {
      const message = tr(checked.message, checked.params);
      setError(message);
      notify(message);
      return;
    }
    setSaving(true);
    const saved = await props.onSave(
      checked.conditions.length === 0 ? null : { conjunction: "and", conditions: checked.conditions },
    );
    setSaving(false);
    if (saved) props.onOpenChange(false);
  };
  return (
    <Popover open={open} onOpenChange={(next) => next && props.onOpenChange(true)}>
      <PopoverTrigger asChild>
        <Button
          type="button"
          size="sm"
          variant={count > 0 ? "secondary" : "ghost"}
          aria-label={tr("Filtrar ({{value1}} {{value2}})", { value1: count, value2: conditionWord(count, tr) })}
          onClick={() => props.onOpenChange(!open)}
        >
          {invalid ? <TriangleAlertIcon className="size-4 text-amber-600" /> : <FilterIcon className="size-4" />}
          {tr("Filtrar")}
          {count > 0 && <span>{count}</span>}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-[36rem] max-w-[95vw]" onInteractOutside={(event) => event.preventDefault()}>
        <div className="flex items-start justify-between gap-2">
          <div>
            <h3 className="font-medium">{tr("Filtros da visão")}</h3>
            <p className="text-sm text-muted-foreground">{tr("Mostre apenas os registros que atendem a todas as condições.")}</p>
          </div>
          <Button
            type="button"
            size="icon-sm"
            variant="ghost"
            aria-label={tr("Fechar filtros")}
            onClick={() => props.onOpenChange(false)}
          >
            <XIcon className="size-4" />
          </Button>
        </div>
        <div className="mt-3 flex flex-col gap-2">
          {rows.length === 0 && (
            <p className="text-sm text-muted-foreground">
              {tr("Nenhum filtro aplicado. Todos os registros da visão serão exibidos.")}
            </p>
          )}
          {rows.map((row, index) => (
            <div key={row.key} className="flex flex-col gap-1">
              {index > 0 && <span className="text-xs text-muted-foreground">{tr("E")}</span>}
              <FilterRowEditor
                workspaceId={props.workspaceId}
                collectionId={props.collectionId}
                row={row}
                index={index}
                fields={fields}
                onChange={(next) => change(row.key, next)}
                onRemove={() => setRows(rows.filter((candidate) => candidate.key !== row.key))}
              />
            </div>
          ))}
        </div>
        {error && (
          <p role="alert" className="mt-2 text-sm text-destructive">
            {error}
          </p>
        )}
        <div className="mt-3 flex flex-wrap items-center justify-between gap-2">
          <span className="flex gap-2">
            <Button
              type="button"
              size="sm"
              variant="outline"
              disabled={saving || rows.length >= MAX_FILTER_ROWS || firstField === null}
              onClick={add}
            >
              {tr("Adicionar condição")}
            </Button>
            {rows.length > 0 && (
              <Button type="button" size="sm" variant="ghost" onClick={() => setRows([])}>
                {tr("Limpar")}
              </Button>
            )}
          </span>
          <span className="flex gap-2">
            <Button type="button" size="sm" variant="outline" onClick={() => props.onOpenChange(false)}>
              {t("common.cancel")}
            </Button>
            <Button type="button" size="sm" disabled={saving} onClick={() => void apply()}>
              {saving ? tr("Salvando…") : tr("Aplicar filtros")}
            </Button>
          </span>
        </div>
      </PopoverContent>
    </Popover>
  );
}

function FilterRowEditor(props: {
  workspaceId: string;
  collectionId: string;
  row: FilterRow;
  index: number;
  fields: readonly CollectionField[];
  onChange: (next: Partial<FilterRow>) => void;
  onRemove: () => void;
}) {
  const tr = useTranslate();
  const { row } = props;
  const field = props.fields.find((candidate) => candidate.id === row.fieldId);
  const fieldOptions = [
    ...props.fields.map((candidate) => ({ value: candidate.id, label: candidate.label, icon: fieldKindIcon(candidate.kind) })),
    ...(field ? [] : [{ value: row.fieldId, label: tr("Campo indisponível"), disabled: true }]),
  ];
  const operators = field ? COLLECTION_FILTER_OPERATORS_BY_KIND[field.kind] : [row.operator];
  return (
    <div className="flex flex-wrap items-center gap-2">
      <ChoiceSelect
        aria-label={tr("Campo")}
        value={row.fieldId}
        options={fieldOptions}
        onValueChange={(fieldId: string) => {
          const next = props.fields.find((candidate) => candidate.id === fieldId);
          if (next) props.onChange({ fieldId, operator: COLLECTION_FILTER_OPERATORS_BY_KIND[next.kind][0]!, value: "" });
        }}
      />
      <ChoiceSelect
        aria-label={tr("Operador")}
        disabled={!field}
        value={row.operator}
        options={operators.map((operator) => ({ value: operator, label: filterOperatorLabel(operator) }))}
        onValueChange={(operator: FilterRow["operator"]) =>
          props.onChange({ operator, value: collectionOperatorNeedsValue(operator) ? row.value : "" })
        }
      />
      {field && collectionOperatorNeedsValue(row.operator) && <FilterValueInput {...props} field={field} />}
      <Button
        type="button"
        size="icon-sm"
        variant="ghost"
        aria-label={tr("Remover condição {{value1}}", { value1: props.index + 1 })}
        onClick={props.onRemove}
      >
        <XIcon className="size-4" />
      </Button>
    </div>
  );
}

interface FilterValueProps {
  workspaceId: string;
  collectionId: string;
  row: FilterRow;
  field: CollectionField;
  onChange: (next: Partial<FilterRow>) => void;
}

function FilterValueInput(props: FilterValueProps) {
  const tr = useTranslate();
  const { field, row } = props;
  const set = (value: string) => props.onChange({ value });
  switch (field.kind) {
    case "relation":
      return <RelationFilterValue {...props} />;
    case "select": {
      const options = field.settings.options ?? [];
      return (
        <ChoiceSelect
          aria-label={tr("Valor")}
          disabled={options.length === 0}
          placeholder={options.length === 0 ? tr("Este campo não tem opções") : tr("Selecione uma opção")}
          value={row.value === "" ? undefined : row.value}
          options={options.map((option) => ({ value: option.id ?? option.label, label: option.label }))}
          onValueChange={set}
        />
      );
    }
    case "date":
      return (
        <div className="w-40">
          <CollectionDatePicker
            presentation="field"
            label={tr("Valor")}
            value={row.value === "" ? null : row.value}
            placeholder={tr("Selecione uma data")}
            onChange={(value) => set(value ?? "")}
          />
        </div>
      );
    case "number":
      return (
        <Input
          aria-label={tr("Valor")}
          className="w-40"
          inputMode="decimal"
          value={row.value}
          onChange={(event) => set(event.target.value)}
        />
      );
    default:
      return (
        <Input
          aria-label={tr("Valor")}
          className="w-48"
          maxLength={2_000}
          value={row.value}
          onChange={(event) => set(event.target.value)}
        />
      );
  }
}

function RelationFilterValue(props: FilterValueProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const target = props.field.settings.targetCollectionId;
  const [search, setSearch] = useState("");
  const [applied] = useDebounced(search.trim(), 250);
  const chosen = useQuery(
    relationTargetsQuery(props.workspaceId, props.collectionId, props.field.id, props.row.value === "" ? [] : [props.row.value]),
  );
  const results = useInfiniteQuery({
    ...recordsListQuery(props.workspaceId, target ?? "", { pageSize: 10, search: applied, unfiltered: true }),
    enabled: target !== undefined && applied !== "",
  });
  if (!target) return <span className="text-sm text-muted-foreground">{tr("Relação sem destino configurado.")}</span>;
  if (chosen.data?.unavailable)
    return (
      <span className="text-sm text-muted-foreground">
        {tr("Você não lê a coleção de destino; este filtro ficará indisponível.")}
      </span>
    );
  const chosenTitle = chosen.data?.targets[0]?.title;
  const records = results.data?.pages[0]?.records ?? [];
  return (
    <div className="flex w-64 flex-col gap-1">
      <Input
        aria-label={tr("Valor")}
        maxLength={200}
        placeholder={chosenTitle ? tr("Selecionado: {{value1}}", { value1: chosenTitle }) : tr("Buscar no destino…")}
        value={search}
        onChange={(event) => setSearch(event.target.value)}
      />
      {props.row.value !== "" && (
        <span className="flex items-center gap-1 text-xs">
          {tr("Selecionado:")} {chosenTitle || props.row.value.slice(0, 8)}
          <Button type="button" size="xs" variant="ghost" onClick={() => props.onChange({ value: "" })}>
            {tr("Limpar")}
          </Button>
        </span>
      )}
      {applied !== "" && (
        <div role="list" aria-label={tr("Resultados no destino")} className="max-h-40 overflow-y-auto rounded border">
          {results.isPending ? (
            <p className="p-1 text-xs text-muted-foreground">{tr("Buscando…")}</p>
          ) : results.isError ? (
            <p className="p-1 text-xs text-destructive">
              {apiErrorMessage(results.error, tr("Não foi possível buscar no destino."))}
            </p>
          ) : records.length === 0 ? (
            <p className="p-1 text-xs text-muted-foreground">{tr("Nada encontrado.")}</p>
          ) : (
            records.map((record) => (
              <button
                key={record.id}
                type="button"
                role="listitem"
                className="block w-full px-2 py-1 text-left text-sm hover:bg-muted"
                onClick={() => {
                  props.onChange({ value: record.id });
                  setSearch("");
                }}
              >
                {record.title || t("common.untitled")}
              </button>
            ))
          )}
        </div>
      )}
    </div>
  );
}

export interface ViewSortControlProps {
  fields: readonly CollectionField[];
  sort: CollectionViewSort | null;
  onChange: (sort: CollectionViewSort | null) => Promise<boolean>;
}

/** The view's one sort: a field and a direction, saved at each change. */
export function ViewSortControl(props: ViewSortControlProps) {
  const tr = useTranslate();
  const [saving, setSaving] = useState(false);
  const sortable = sortableFields(props.fields);
  const field = props.sort ? props.fields.find((candidate) => candidate.id === props.sort?.fieldId) : undefined;
  const direction = props.sort?.direction === "desc" ? tr("Decrescente") : tr("Crescente");
  const change = async (sort: CollectionViewSort | null) => {
    if (saving) return;
    setSaving(true);
    await props.onChange(sort);
    setSaving(false);
  };
  const Arrow = !props.sort ? ArrowUpDownIcon : props.sort.direction === "asc" ? ArrowUpIcon : ArrowDownIcon;
  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button
          type="button"
          size="sm"
          variant={props.sort ? "secondary" : "ghost"}
          disabled={sortable.length === 0}
          aria-label={
            props.sort
              ? tr("Ordenar por {{value1}}, {{value2}}", {
                  value1: field?.label ?? tr("Campo indisponível"),
                  value2: direction.toLowerCase(),
                })
              : tr("Ordenar")
          }
        >
          <Arrow className="size-4" />
          {field?.label ?? tr("Ordenar")}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-80">
        <h3 className="font-medium">{tr("Ordenar registros")}</h3>
        <p className="text-sm text-muted-foreground">
          {tr("A ordenação vale para a visão atual e mantém os registros vazios ao final.")}
        </p>
        {props.sort ? (
          <div className="mt-3 flex flex-col gap-2">
            <ChoiceSelect
              aria-label={tr("Campo")}
              value={field && sortable.includes(field) ? field.id : undefined}
              placeholder={tr("Campo indisponível")}
              options={sortable.map((candidate) => ({ value: candidate.id, label: candidate.label }))}
              onValueChange={(fieldId: string) => void change({ fieldId, direction: props.sort?.direction ?? "asc" })}
            />
            {!field && (
              <p className="text-sm text-amber-700">
                {tr("A ordenação usa um campo arquivado. Escolha outro campo para continuar.")}
              </p>
            )}
            <ChoiceSelect
              aria-label={tr("Direção")}
              value={props.sort.direction}
              options={[
                { value: "asc", label: tr("Crescente") },
                { value: "desc", label: tr("Decrescente") },
              ]}
              onValueChange={(value: "asc" | "desc") =>
                props.sort && void change({ fieldId: props.sort.fieldId, direction: value })
              }
            />
            <span className="flex gap-2">
              <Button type="button" size="sm" variant="ghost" onClick={() => void change(null)}>
                {tr("Remover ordenação")}
              </Button>
              <Button type="button" size="sm" variant="ghost" onClick={() => void change(null)}>
                {tr("Limpar ordenação")}
              </Button>
            </span>
          </div>
        ) : (
          <div className="mt-3 flex flex-col gap-2 text-sm">
            <p>{tr("Nenhuma ordenação aplicada. Os registros seguem a ordem de criação.")}</p>
            <p className="text-muted-foreground">{tr("Uma ordenação por visão.")}</p>
            <Button
              type="button"
              size="sm"
              variant="outline"
              onClick={() => sortable[0] && void change({ fieldId: sortable[0].id, direction: "asc" })}
            >
              {tr("Adicionar ordenação")}
            </Button>
          </div>
        )}
        {saving && <p className="mt-2 text-xs text-muted-foreground">{tr("Aplicando ordenação…")}</p>}
      </PopoverContent>
    </Popover>
  );
}

/** Which active fields the view shows, chosen all at once. */
export function ColumnsDialog(props: {
  fields: readonly CollectionField[];
  visible: readonly CollectionField[];
  onOpenChange: (open: boolean) => void;
  onApply: (visibleFieldIds: string[] | null) => Promise<boolean>;
  /** Under the title in place of "Propriedades da coleção". */
  description?: string;
}) {
  const tr = useTranslate();
  const { t } = useLocale();
  const [ticked, setTicked] = useState(() => new Set(props.visible.map((field) => field.id)));
  const toggle = (id: string, on: boolean) =>
    setTicked((current) => {
      const next = new Set(current);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  return (
    <Dialog open onOpenChange={props.onOpenChange}>
      <DialogContent>
        <DialogTitle>{tr("Colunas da visão")}</DialogTitle>
        <DialogDescription>{props.description ?? tr("Propriedades da coleção")}</DialogDescription>
        {ticked.size < props.fields.length && (
          <Button
            type="button"
            size="sm"
            variant="ghost"
            className="self-start"
            onClick={() => setTicked(new Set(props.fields.map((field) => field.id)))}
          >
            {tr("Mostrar todas")}
          </Button>
        )}
        <div className="flex max-h-80 flex-col gap-1 overflow-y-auto">
          {props.fields.map((field) => {
            const Icon = fieldKindIcon(field.kind);
            return (
              <Label key={field.id} className={cn("flex items-center gap-2 rounded px-1 py-1 font-normal hover:bg-muted")}>
                <Checkbox checked={ticked.has(field.id)} onCheckedChange={(on) => toggle(field.id, on === true)} />
                <Icon className="size-4 text-muted-foreground" aria-hidden />
                {field.label}
                <span className="ml-auto text-xs text-muted-foreground">{fieldKindLabel(field.kind)}</span>
              </Label>
            );
          })}
        </div>
        <DialogFooter>
          <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
            {t("common.cancel")}
          </Button>
          <Button
            type="button"
            onClick={() =>
              void props.onApply(columnsSelection(props.fields, ticked)).then((saved) => {
                if (saved) props.onOpenChange(false);
              })
            }
          >
            {tr("Aplicar")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
