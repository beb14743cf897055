import {
  validateStructuredCardValues,
  type StructuredCardDescriptor,
  type StructuredCardField,
  type StructuredCardValues,
} from "@vindra/board";
import { useId, useState } from "react";
import { Checkbox, Input, Textarea, useTranslate } from "../../outside";
import { BoardSelect } from "./board-select";
import { BoardDialogFrame, DialogField } from "./dialog-frame";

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

  const save = () => {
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
    <BoardDialogFrame
      onOpenChange={onOpenChange}
      title={title}
      description={description ?? tr("Preencha os campos de {{value1}}.", { value1: descriptor.name })}
      readOnly={readOnly}
      errorText={errorText}
      onSubmit={save}
    >
      {fields.map((field) => {
        const controlId = `${formId}-${field.id}`;
        const helpId = field.help ? `${controlId}-help` : undefined;
        const errorId = errors[field.id] ? `${controlId}-error` : undefined;
        const describedBy = [helpId, errorId].filter(Boolean).join(" ") || undefined;
        return (
          <div key={field.id} data-field={field.id}>
            <DialogField
              id={controlId}
              label={field.label}
              required={field.required === true}
              hint={field.help}
              hintId={helpId}
              error={errors[field.id]}
            >
              {control(field, controlId, describedBy)}
            </DialogField>
          </div>
        );
      })}
    </BoardDialogFrame>
  );
}
