import type { ComponentProps, ReactNode } from "react";
import type { WorkspaceRole } from "@vindra/contract";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";

/* Small pieces the workspace pages and the share dialog share. */

export function Eyebrow({ children, className }: { children: ReactNode; className?: string }) {
  return <p className={cn("text-xs font-semibold tracking-wide text-muted-foreground", className)}>{children}</p>;
}

export function InitialsAvatar({ letters, className }: { letters: ReactNode; className?: string }) {
  return (
    <span
      aria-hidden
      className={cn(
        "flex size-8 shrink-0 items-center justify-center rounded-full bg-primary/15 text-xs font-semibold text-primary",
        className,
      )}
    >
      {letters}
    </span>
  );
}

/** "Convidado" for guests, else the role; an owner of the workspace gets the owner look. */
export function RoleBadge({ role, guest, ownerLook }: { role: WorkspaceRole; guest: boolean; ownerLook: boolean }) {
  const { t } = useLocale();
  const tr = useTranslate();
  return (
    <Badge data-role-badge={guest ? "guest" : role} variant={ownerLook ? "default" : "secondary"}>
      {guest ? tr("Convidado") : t(`workspace.role.${role}`)}
    </Badge>
  );
}

/** A failed read: its heading, the error's text and a retry. */
export function ErrorBlock({
  title,
  detail,
  onRetry,
  className,
}: {
  title: string;
  detail: string;
  onRetry: () => void;
  className?: string;
}) {
  const { t } = useLocale();
  return (
    <div
      role="alert"
      className={cn("grid gap-2 rounded-lg border border-destructive/30 bg-destructive/5 p-4 text-sm", className)}
    >
      <p className="font-medium">{title}</p>
      <p className="text-muted-foreground">{detail}</p>
      <div>
        <Button variant="outline" size="sm" onClick={onRetry}>
          {t("common.retry")}
        </Button>
      </div>
    </div>
  );
}

export function Card({ className, ...props }: ComponentProps<"section">) {
  return (
    <section
      className={cn("grid grid-cols-1 gap-4 rounded-xl border bg-card p-5 text-card-foreground shadow-xs", className)}
      {...props}
    />
  );
}
