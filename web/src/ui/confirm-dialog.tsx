import { useEffect, useId, useState, type KeyboardEvent, type ReactNode } from "react";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogTitle,
} from "./alert-dialog";
import { Button } from "./button";
import { canConfirm, type TypedConfirmation } from "./confirm-rules";
import { Input } from "./input";
import { useKitTexts } from "./kit-texts";
import { Label } from "./label";

export interface ConfirmDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  description?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  destructive?: boolean;
  busy?: boolean;
  closeOnConfirm?: boolean;
  confirmation?: TypedConfirmation;
  onConfirm: () => void;
}

/** The question every destructive action asks first, optionally with a text to type before it may run. */
export function ConfirmDialog({
  open,
  onOpenChange,
  title,
  description,
  confirmLabel,
  cancelLabel,
  destructive = false,
  busy = false,
  closeOnConfirm = true,
  confirmation,
  onConfirm,
}: ConfirmDialogProps) {
  const texts = useKitTexts();
  const fieldId = useId();
  const [typed, setTyped] = useState("");
  const enabled = canConfirm({ busy, confirmation, typed });

  useEffect(() => {
    if (!open) setTyped("");
  }, [open]);

  // Enter in the field does what the button does, closing included, so a second Enter finds nothing to repeat.
  const confirm = () => {
    if (!enabled) return;
    onConfirm();
    if (closeOnConfirm) onOpenChange(false);
  };

  const onFieldKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    event.preventDefault();
    confirm();
  };

  const variant = destructive ? "destructive" : "default";
  const label = busy ? texts.processing : (confirmLabel ?? texts.confirm);
  return (
    <AlertDialog open={open} onOpenChange={onOpenChange}>
      <AlertDialogContent className="w-full max-w-[min(420px,calc(100vw-32px))] sm:w-full">
        <AlertDialogTitle>{title}</AlertDialogTitle>
        {description !== undefined && <AlertDialogDescription>{description}</AlertDialogDescription>}
        {confirmation && (
          <div className="grid gap-2">
            <Label htmlFor={fieldId}>{confirmation.label}</Label>
            <Input
              id={fieldId}
              value={typed}
              placeholder={confirmation.placeholder ?? confirmation.value}
              autoComplete="off"
              spellCheck={false}
              onChange={(event) => setTyped(event.target.value)}
              onKeyDown={onFieldKeyDown}
            />
          </div>
        )}
        <div className="flex justify-end gap-2">
          <AlertDialogCancel>{cancelLabel ?? texts.cancel}</AlertDialogCancel>
          {closeOnConfirm ? (
            <AlertDialogAction variant={variant} disabled={!enabled} aria-busy={busy || undefined} onClick={onConfirm}>
              {label}
            </AlertDialogAction>
          ) : (
            <Button variant={variant} disabled={!enabled} aria-busy={busy || undefined} onClick={confirm}>
              {label}
            </Button>
          )}
        </div>
      </AlertDialogContent>
    </AlertDialog>
  );
}
