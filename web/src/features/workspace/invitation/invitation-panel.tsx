import { forwardRef, type ReactNode } from "react";
import { ThemeMenu } from "../../../frame/theme/theme-menu";
import { cn } from "../../../ui/cn";
import { Spinner } from "../../../ui/spinner";

export type PanelTone = "neutral" | "success" | "error";

export interface InvitationPanelProps {
  icon: ReactNode;
  eyebrow: string;
  title: string;
  description: ReactNode;
  actions?: ReactNode;
  note?: ReactNode;
  tone: PanelTone;
  role: "status" | "alert";
  busy?: boolean;
}

/** The one section of an invitation page, with the theme menu fixed at the top right. */
export const InvitationPanel = forwardRef<HTMLHeadingElement, InvitationPanelProps>(function InvitationPanel(
  { icon, eyebrow, title, description, actions, note, tone, role, busy = false },
  heading,
) {
  return (
    <div className="flex min-h-screen items-center justify-center bg-background p-6 text-foreground">
      <ThemeMenu className="fixed top-4 right-4" />
      <section
        role={role}
        aria-busy={busy || undefined}
        data-invitation-panel={tone}
        className={cn(
          "grid w-full max-w-md gap-4 rounded-xl border bg-card p-6 text-card-foreground shadow-sm",
          tone === "error" && "border-destructive/40",
          tone === "success" && "border-primary/40",
        )}
      >
        <span
          aria-hidden
          className={cn(
            "flex size-10 items-center justify-center rounded-lg bg-muted text-muted-foreground [&_svg]:size-5",
            tone === "error" && "bg-destructive/10 text-destructive",
            tone === "success" && "bg-primary/10 text-primary",
          )}
        >
          {busy ? <Spinner /> : icon}
        </span>
        <div className="grid gap-1.5">
          <p className="text-xs font-semibold tracking-wide text-muted-foreground">{eyebrow}</p>
          <h1 ref={heading} tabIndex={-1} className="text-xl font-semibold outline-none">
            {title}
          </h1>
          <p className="text-sm text-muted-foreground">{description}</p>
        </div>
        {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
        {note && <p className="text-xs text-muted-foreground">{note}</p>}
      </section>
    </div>
  );
});
