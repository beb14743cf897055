import { useId, type FormEvent, type ReactNode } from "react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  useTranslate,
} from "../../outside";

/** The frame the UML class and service dialogs share: title, text, a form, and Cancel/Save or Close. */
export function BoardDialogFrame(props: {
  onOpenChange: (open: boolean) => void;
  title: string;
  description: string;
  readOnly: boolean;
  errorText?: string | null;
  onSubmit: () => void;
  children: ReactNode;
}) {
  const tr = useTranslate();
  const formId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (props.readOnly) props.onOpenChange(false);
    else props.onSubmit();
  };
  return (
    <Dialog open onOpenChange={props.onOpenChange}>
      <DialogContent className="sm:max-w-lg" onKeyDown={(event) => event.stopPropagation()}>
        <DialogHeader>
          <DialogTitle>{props.title}</DialogTitle>
          <DialogDescription>{props.description}</DialogDescription>
        </DialogHeader>
        <form id={formId} className="flex max-h-[60vh] flex-col gap-3 overflow-y-auto" onSubmit={submit} noValidate>
          {props.errorText ? (
            <p role="alert" className="text-sm text-destructive">
              {props.errorText}
            </p>
          ) : null}
          {props.children}
        </form>
        <DialogFooter>
          {props.readOnly ? (
            <Button type="submit" form={formId}>
              {tr("Fechar")}
            </Button>
          ) : (
            <>
              <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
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

/** A labelled field of these dialogs, with an optional hint and message below. */
export function DialogField(props: {
  id: string;
  label: string;
  required?: boolean;
  hint?: string;
  hintId?: string;
  error?: string | null;
  children: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={props.id} className="text-sm font-medium">
        {props.label}
        {props.required ? " *" : ""}
      </label>
      {props.children}
      {props.hint ? (
        <p id={props.hintId} className="text-xs text-muted-foreground">
          {props.hint}
        </p>
      ) : null}
      {props.error ? (
        <p id={`${props.id}-error`} className="text-xs text-destructive">
          {props.error}
        </p>
      ) : null}
    </div>
  );
}
