import {
  validateStructuredCardValues,
  type StructuredCardDescriptor,
  type StructuredCardField,
  type StructuredCardValues,
} from "@vindra/board";
import { useId, useState, type FormEvent } from "react";
import {
  Button,
  Checkbox,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Textarea,
  useTranslate,
} from "../../outside";
import { BoardSelect } from "./board-select";

export interface StructuredCardDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  descriptor: StructuredCardDescriptor;
  title: string;
  description?: string;
  initialValues: StructuredCardValues;
  readOnly: boolean;
  mode?: "create" | "edit";
  errorText?: string | null;
  onSave: (values: StructuredCardValues) => void;
}

/** The form of a structured card's fields, as its descriptor declares them. */
export function StructuredCardDialog(props: StructuredCardDialogProps) {
  if (!props.open) return null;
  return <StructuredCardForm key={`${props.descriptor.id}@${props.descriptor.version}`} {...props} />;
}

const asText = (value: unknown) => (typeof value === "string" ? value : typeof value === "number" ? String(value) : "");

function StructuredCardForm({
  onOpenChange,
  descriptor,
  title,
  description,
  initialValues,
  readOnly,
  errorText,
  onSave,
}: StructuredCardDialogProps) {
  const tr = useTranslate();
  const formId = useId();
  const [values, setValues] = useState<StructuredCardValues>(() => ({ ...initialValues }));
  const [errors, setErrors] = useState<Record<string, string>>({});
  const fields = Array.isArray(descriptor.fields) ? descriptor.fields : [];

  const set = (id: string, value: unknown) => {
    setValues((current) => ({ ...current, [id]: value }));
    setErrors(({ [id]: _cleared, ...rest }) => rest);
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (readOnly) {
      onOpenChange(false);
      return;
    }
    const result = validateStructuredCardValues(descriptor, values);
    setErrors(result.errors);
    if (result.valid) onSave(values);
  };

  const control = (field: StructuredCardField, controlId: string, describedBy: string | undefined) => {
    const value = values[field.id];
    const invalid = errors[field.id] !== undefined;
    const common = {
      id: controlId,
      "aria-invalid": invalid || undefined,
      "aria-describedby": describedBy,
    };
    switch (field.kind) {
      case "boolean":
        return (
          <Checkbox
            {...common}
            checked={value === true}
            disabled={readOnly}
            onCheckedChange={(checked) => set(field.id, checked === true)}
          />
        );
      case "select":
        return (
          <BoardSelect
            id={controlId}
            value={typeof value === "string" ? value : ""}
            onValueChange={(next) => set(field.id, next)}
            options={field.options ?? []}
            ariaLabel={field.label}
            allowEmpty={field.required !== true}
            invalid={invalid}
            describedBy={describedBy}
            disabled={readOnly}
          />
        );
      case "textarea":
        return (
          <Textarea
            {...common}
            value={asText(value)}
            placeholder={field.placeholder}
            maxLength={field.maxLength}
            readOnly={readOnly}
            onChange={(event) => set(field.id, event.currentTarget.value)}
          />
        );
      case "number":
        return (
          <Input
            {...common}
            type="number"
            value={asText(value)}
            min={field.min}
            max={field.max}
            placeholder={field.placeholder}
            readOnly={readOnly}
            onChange={(event) => {
              const text = event.currentTarget.value;
              const number = Number(text);
              set(field.id, text.trim() === "" || !Number.isFinite(number) ? "" : number);
            }}
          />
        );
      default:
        return (
          <Input
            {...common}
            type={field.kind === "url" ? "url" : "text"}
            inputMode={field.kind === "url" ? "url" : undefined}
            spellCheck={field.kind === "url" ? false : undefined}
            value={asText(value)}
            placeholder={field.placeholder}
            maxLength={field.maxLength}
            readOnly={readOnly}
            onChange={(event) => set(field.id, event.currentTarget.value)}
          />
        );
    }
  };

  return (
    <Dialog open onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-md" onKeyDown={(event) => event.stopPropagation()}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>
            {description ?? tr("Preencha os campos de {{value1}}.", { value1: descriptor.name })}
          </DialogDescription>
        </DialogHeader>
        <form id={formId} className="flex max-h-[60vh] flex-col gap-3 overflow-y-auto" onSubmit={submit} noValidate>
          {errorText ? (
            <p role="alert" className="text-sm text-destructive">
              {errorText}
            </p>
          ) : null}
          {fields.map((field) => {
            const controlId = `${formId}-${field.id}`;
            const helpId = field.help ? `${controlId}-help` : undefined;
            const errorId = errors[field.id] ? `${controlId}-error` : undefined;
            const describedBy = [helpId, errorId].filter(Boolean).join(" ") || undefined;
            return (
              <div key={field.id} className="flex flex-col gap-1" data-field={field.id}>
                <label htmlFor={controlId} className="text-sm font-medium">
                  {field.label}
                  {field.required === true ? " *" : ""}
                </label>
                {control(field, controlId, describedBy)}
                {field.help ? (
                  <p id={helpId} className="text-xs text-muted-foreground">
                    {field.help}
                  </p>
                ) : null}
                {errors[field.id] ? (
                  <p id={errorId} className="text-xs text-destructive">
                    {errors[field.id]}
                  </p>
                ) : null}
              </div>
            );
          })}
        </form>
        <DialogFooter>
          {readOnly ? (
            <Button type="submit" form={formId}>
              {tr("Fechar")}
            </Button>
          ) : (
            <>
              <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
                {tr("Cancelar")}
              </Button>
              <Button type="submit" form={formId}>
                {tr("Salvar")}
              </Button>
            </>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
