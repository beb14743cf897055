import {
  createId,
  parseUmlClass,
  UML_STEREOTYPES,
  umlDefaultDisplayName,
  UML_VISIBILITIES,
  type UmlAttribute,
  type UmlClassData,
  type UmlMethod,
  type UmlStereotype,
  type UmlVisibility,
} from "@vindra/board";
import { TrashIcon } from "lucide-react";
import { useId, useState, type ReactNode } from "react";
import { Button, Checkbox, Input, useTranslate } from "../../outside";
import { BoardSelect } from "./board-select";
import { BoardDialogFrame, DialogField } from "./dialog-frame";

export interface UmlClassDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  data: UmlClassData;
  readOnly: boolean;
  errorText?: string | null;
  onSave: (data: UmlClassData) => void;
}

const VISIBILITY_LABELS: Record<UmlVisibility, string> = {
  "+": "+ público",
  "-": "- privado",
  "#": "# protegido",
  "~": "~ pacote",
};

/** Editing a UML class: name, stereotype, attributes and methods. */
export function UmlClassDialog(props: UmlClassDialogProps) {
  if (!props.open) return null;
  return <UmlClassForm key={`${props.readOnly}:${JSON.stringify(props.data)}`} {...props} />;
}

function UmlClassForm({ onOpenChange, data, readOnly, errorText, onSave }: UmlClassDialogProps) {
  const tr = useTranslate();
  const id = useId();
  const [name, setName] = useState(data.name);
  const [stereotype, setStereotype] = useState<UmlStereotype>(data.stereotype);
  const [attributes, setAttributes] = useState<UmlAttribute[]>(data.attributes);
  const [methods, setMethods] = useState<UmlMethod[]>(data.methods);
  const [nameError, setNameError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);

  const visibilityOptions = UML_VISIBILITIES.map((value) => ({ value, label: tr(VISIBILITY_LABELS[value]) }));
  const patchAttribute = (at: number, patch: Partial<UmlAttribute>) =>
    setAttributes((list) => list.map((entry, index) => (index === at ? { ...entry, ...patch } : entry)));
  const patchMethod = (at: number, patch: Partial<UmlMethod>) =>
    setMethods((list) => list.map((entry, index) => (index === at ? { ...entry, ...patch } : entry)));

  const save = () => {
    if (name.trim() === "") {
      setNameError(tr("Informe o nome da classe."));
      return;
    }
    try {
      onSave(
        parseUmlClass({
          name,
          stereotype,
          attributes: attributes.filter((entry) => entry.name.trim() !== ""),
          methods: methods.filter((entry) => entry.name.trim() !== ""),
        }),
      );
    } catch (error) {
      setSaveError(error instanceof Error && error.message ? error.message : tr("Não foi possível salvar a classe."));
    }
  };

  return (
    <BoardDialogFrame
      onOpenChange={onOpenChange}
      title={readOnly ? tr("Detalhes da classe") : tr("Editar classe")}
      description={tr("Nome, estereótipo, atributos e métodos ficam gravados no próprio elemento.")}
      readOnly={readOnly}
      errorText={saveError ?? errorText}
      onSubmit={save}
    >
      <DialogField id={`${id}-name`} label={tr("Nome")} required error={nameError}>
        <Input
          id={`${id}-name`}
          value={name}
          maxLength={120}
          readOnly={readOnly}
          aria-invalid={nameError !== null || undefined}
          aria-describedby={nameError ? `${id}-name-error` : undefined}
          onChange={(event) => {
            setName(event.currentTarget.value);
            setNameError(null);
          }}
        />
      </DialogField>
      <DialogField id={`${id}-stereotype`} label={tr("Estereótipo")}>
        <BoardSelect
          id={`${id}-stereotype`}
          value={stereotype}
          onValueChange={(value) =>
            setStereotype((UML_STEREOTYPES as readonly string[]).includes(value) ? (value as UmlStereotype) : "class")
          }
          options={UML_STEREOTYPES.map((value) => ({ value, label: tr(umlDefaultDisplayName(value)) }))}
          ariaLabel={tr("Estereótipo")}
          disabled={readOnly}
        />
      </DialogField>
      <RowSection
        title={tr("Atributos")}
        emptyText={tr("Nenhum atributo.")}
        readOnly={readOnly}
        onAdd={() =>
          setAttributes((list) => [
            ...list,
            { id: createId("uml-attribute"), visibility: "-", name: "", type: "", static: false },
          ])
        }
      >
        {attributes.map((attribute, at) => (
          <div key={attribute.id} className="flex flex-wrap items-center gap-2" data-uml-attribute="">
            <RowVisibility
              value={attribute.visibility}
              options={visibilityOptions}
              ariaLabel={`${tr("Visibilidade de")} ${attribute.name || tr("atributo")}`}
              readOnly={readOnly}
              onChange={(visibility) => patchAttribute(at, { visibility })}
            />
            <RowText
              label={tr("Nome do atributo")}
              placeholder={tr("nome")}
              max={120}
              value={attribute.name}
              readOnly={readOnly}
              grow
              onChange={(name) => patchAttribute(at, { name })}
            />
            <RowText
              label={tr("Tipo do atributo")}
              placeholder={tr("tipo")}
              max={120}
              value={attribute.type}
              readOnly={readOnly}
              onChange={(type) => patchAttribute(at, { type })}
            />
            <RowFlag
              label="static"
              checked={attribute.static}
              readOnly={readOnly}
              onChange={(flag) => patchAttribute(at, { static: flag })}
            />
            <RowRemove
              label={tr("Remover atributo {{value1}}", { value1: attribute.name || at + 1 })}
              readOnly={readOnly}
              onRemove={() => setAttributes((list) => list.filter((_, index) => index !== at))}
            />
          </div>
        ))}
      </RowSection>
      <RowSection
        title={tr("Métodos")}
        emptyText={tr("Nenhum método.")}
        readOnly={readOnly}
        onAdd={() =>
          setMethods((list) => [
            ...list,
            {
              id: createId("uml-method"),
              visibility: "+",
              name: "",
              parameters: "",
              returnType: "",
              static: false,
              abstract: false,
            },
          ])
        }
      >
        {methods.map((method, at) => (
          <div key={method.id} className="flex flex-wrap items-center gap-2" data-uml-method="">
            <RowVisibility
              value={method.visibility}
              options={visibilityOptions}
              ariaLabel={`${tr("Visibilidade de")} ${method.name || tr("método")}`}
              readOnly={readOnly}
              onChange={(visibility) => patchMethod(at, { visibility })}
            />
            <RowText
              label={tr("Nome do método")}
              placeholder={tr("método")}
              max={120}
              value={method.name}
              readOnly={readOnly}
              grow
              onChange={(name) => patchMethod(at, { name })}
            />
            <RowText
              label={tr("Parâmetros do método")}
              placeholder={tr("parâmetros")}
              max={240}
              value={method.parameters}
              readOnly={readOnly}
              onChange={(parameters) => patchMethod(at, { parameters })}
            />
            <RowText
              label={tr("Retorno do método")}
              placeholder={tr("retorno")}
              max={120}
              value={method.returnType}
              readOnly={readOnly}
              onChange={(returnType) => patchMethod(at, { returnType })}
            />
            <RowFlag
              label="static"
              checked={method.static}
              readOnly={readOnly}
              onChange={(flag) => patchMethod(at, { static: flag })}
            />
            <RowFlag
              label="abstract"
              checked={method.abstract}
              readOnly={readOnly}
              onChange={(flag) => patchMethod(at, { abstract: flag })}
            />
            <RowRemove
              label={tr("Remover método {{value1}}", { value1: method.name || at + 1 })}
              readOnly={readOnly}
              onRemove={() => setMethods((list) => list.filter((_, index) => index !== at))}
            />
          </div>
        ))}
      </RowSection>
    </BoardDialogFrame>
  );
}

function RowSection(props: { title: string; emptyText: string; readOnly: boolean; onAdd: () => void; children: ReactNode[] }) {
  const tr = useTranslate();
  return (
    <section className="flex flex-col gap-2" aria-label={props.title}>
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold">{props.title}</h3>
        {!props.readOnly && (
          <Button type="button" size="sm" variant="outline" onClick={props.onAdd}>
            {tr("Adicionar")}
          </Button>
        )}
      </div>
      {props.children.length === 0 && <p className="text-xs text-muted-foreground">{props.emptyText}</p>}
      {props.children}
    </section>
  );
}

function RowVisibility(props: {
  value: UmlVisibility;
  options: { value: string; label: string }[];
  ariaLabel: string;
  readOnly: boolean;
  onChange: (value: UmlVisibility) => void;
}) {
  return (
    <div className="w-28">
      <BoardSelect
        value={props.value}
        onValueChange={(value) =>
          props.onChange((UML_VISIBILITIES as readonly string[]).includes(value) ? (value as UmlVisibility) : "+")
        }
        options={props.options}
        ariaLabel={props.ariaLabel}
        disabled={props.readOnly}
      />
    </div>
  );
}

function RowText(props: {
  label: string;
  placeholder: string;
  max: number;
  value: string;
  readOnly: boolean;
  grow?: boolean;
  onChange: (value: string) => void;
}) {
  return (
    <Input
      className={props.grow ? "w-28 flex-1" : "w-24"}
      aria-label={props.label}
      placeholder={props.placeholder}
      maxLength={props.max}
      value={props.value}
      readOnly={props.readOnly}
      onChange={(event) => props.onChange(event.currentTarget.value)}
    />
  );
}

function RowFlag(props: { label: string; checked: boolean; readOnly: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className="flex items-center gap-1 text-xs">
      <Checkbox
        checked={props.checked}
        disabled={props.readOnly}
        onCheckedChange={(checked) => props.onChange(checked === true)}
      />
      {props.label}
    </label>
  );
}

function RowRemove(props: { label: string; readOnly: boolean; onRemove: () => void }) {
  if (props.readOnly) return null;
  return (
    <Button type="button" size="icon-sm" variant="ghost" aria-label={props.label} onClick={props.onRemove}>
      <TrashIcon aria-hidden />
    </Button>
  );
}
