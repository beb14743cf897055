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
import { useId, useState } from "react";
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
      <section className="flex flex-col gap-2" aria-label={tr("Atributos")}>
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold">{tr("Atributos")}</h3>
          {!readOnly && (
            <Button
              type="button"
              size="sm"
              variant="outline"
              onClick={() =>
                setAttributes((list) => [
                  ...list,
                  { id: createId("uml-attribute"), visibility: "-", name: "", type: "", static: false },
                ])
              }
            >
              {tr("Adicionar")}
            </Button>
          )}
        </div>
        {attributes.length === 0 && <p className="text-xs text-muted-foreground">{tr("Nenhum atributo.")}</p>}
        {attributes.map((attribute, at) => (
          <div key={attribute.id} className="flex flex-wrap items-center gap-2" data-uml-attribute="">
            <div className="w-28">
              <BoardSelect
                value={attribute.visibility}
                onValueChange={(value) => patchAttribute(at, { visibility: value as UmlVisibility })}
                options={visibilityOptions}
                ariaLabel={`${tr("Visibilidade de")} ${attribute.name || tr("atributo")}`}
                disabled={readOnly}
              />
            </div>
            <Input
              className="w-32 flex-1"
              aria-label={tr("Nome do atributo")}
              placeholder={tr("nome")}
              maxLength={120}
              value={attribute.name}
              readOnly={readOnly}
              onChange={(event) => patchAttribute(at, { name: event.currentTarget.value })}
            />
            <Input
              className="w-24"
              aria-label={tr("Tipo do atributo")}
              placeholder={tr("tipo")}
              maxLength={120}
              value={attribute.type}
              readOnly={readOnly}
              onChange={(event) => patchAttribute(at, { type: event.currentTarget.value })}
            />
            <label className="flex items-center gap-1 text-xs">
              <Checkbox
                checked={attribute.static}
                disabled={readOnly}
                onCheckedChange={(checked) => patchAttribute(at, { static: checked === true })}
              />
              static
            </label>
            {!readOnly && (
              <Button
                type="button"
                size="icon-sm"
                variant="ghost"
                aria-label={tr("Remover atributo {{value1}}", { value1: attribute.name || at + 1 })}
                onClick={() => setAttributes((list) => list.filter((_, index) => index !== at))}
              >
                <TrashIcon aria-hidden />
              </Button>
            )}
          </div>
        ))}
      </section>
      <section className="flex flex-col gap-2" aria-label={tr("Métodos")}>
        <div className="flex items-center justify-between">
          <h3 className="text-sm font-semibold">{tr("Métodos")}</h3>
          {!readOnly && (
            <Button
              type="button"
              size="sm"
              variant="outline"
              onClick={() =>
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
              {tr("Adicionar")}
            </Button>
          )}
        </div>
        {methods.length === 0 && <p className="text-xs text-muted-foreground">{tr("Nenhum método.")}</p>}
        {methods.map((method, at) => (
          <div key={method.id} className="flex flex-wrap items-center gap-2" data-uml-method="">
            <div className="w-28">
              <BoardSelect
                value={method.visibility}
                onValueChange={(value) => patchMethod(at, { visibility: value as UmlVisibility })}
                options={visibilityOptions}
                ariaLabel={`${tr("Visibilidade de")} ${method.name || tr("método")}`}
                disabled={readOnly}
              />
            </div>
            <Input
              className="w-28 flex-1"
              aria-label={tr("Nome do método")}
              placeholder={tr("método")}
              maxLength={120}
              value={method.name}
              readOnly={readOnly}
              onChange={(event) => patchMethod(at, { name: event.currentTarget.value })}
            />
            <Input
              className="w-28"
              aria-label={tr("Parâmetros do método")}
              placeholder={tr("parâmetros")}
              maxLength={240}
              value={method.parameters}
              readOnly={readOnly}
              onChange={(event) => patchMethod(at, { parameters: event.currentTarget.value })}
            />
            <Input
              className="w-24"
              aria-label={tr("Retorno do método")}
              placeholder={tr("retorno")}
              maxLength={120}
              value={method.returnType}
              readOnly={readOnly}
              onChange={(event) => patchMethod(at, { returnType: event.currentTarget.value })}
            />
            <label className="flex items-center gap-1 text-xs">
              <Checkbox
                checked={method.static}
                disabled={readOnly}
                onCheckedChange={(checked) => patchMethod(at, { static: checked === true })}
              />
              static
            </label>
            <label className="flex items-center gap-1 text-xs">
              <Checkbox
                checked={method.abstract}
                disabled={readOnly}
                onCheckedChange={(checked) => patchMethod(at, { abstract: checked === true })}
              />
              abstract
            </label>
            {!readOnly && (
              <Button
                type="button"
                size="icon-sm"
                variant="ghost"
                aria-label={tr("Remover método {{value1}}", { value1: method.name || at + 1 })}
                onClick={() => setMethods((list) => list.filter((_, index) => index !== at))}
              >
                <TrashIcon aria-hidden />
              </Button>
            )}
          </div>
        ))}
      </section>
    </BoardDialogFrame>
  );
}
