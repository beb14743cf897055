import { cn, useLocale, useTranslate, type CollaborationStatus } from "./outside";
import { distinctParticipants, initials, presenceSummary, type PresenceParticipant } from "./presence";

const MAX_AVATARS = 4;

function statusLabel(
  status: CollaborationStatus,
  unsaved: boolean,
  summary: string,
  tr: (text: string, params?: Record<string, string | number>) => string,
) {
  switch (status) {
    case "connecting":
    case "syncing":
      return tr("Conectando à colaboração. {{value1}}", { value1: summary });
    case "offline":
      return tr("Colaboração offline. Suas alterações serão reenviadas ao reconectar.");
    case "revoked":
      return tr("Acesso removido. A colaboração em tempo real foi encerrada.");
    case "error":
      return tr("Colaboração indisponível");
    default:
      return unsaved ? tr("Salvando. {{value1}}", { value1: summary }) : tr("Colaboração ativa. {{value1}}", { value1: summary });
  }
}

function pillText(
  status: CollaborationStatus,
  unsaved: boolean,
  count: number,
  tr: (text: string, params?: Record<string, string | number>) => string,
) {
  if (status === "offline") return tr("Offline");
  if (status === "revoked") return tr("Acesso removido");
  if (status === "error") return tr("Indisponível");
  if (status === "connecting" || status === "syncing" || status === "idle") return tr("Conectando…");
  if (unsaved) return tr("Salvando…");
  return tr("{{value1}} online", { value1: count });
}

const dotOf = (status: CollaborationStatus) =>
  status === "offline"
    ? "offline"
    : status === "error" || status === "revoked"
      ? "error"
      : status === "connecting" || status === "syncing" || status === "idle"
        ? "connecting"
        : "online";

/** Who else is in the document, as avatars with a summary, for the page's presence slot and boards. */
export function PresenceBadge({
  participants,
  status,
  unsaved,
  compact = false,
  variant = "stack",
}: {
  participants: readonly PresenceParticipant[];
  status: CollaborationStatus;
  /** Some of this person's changes are not yet with the service. */
  unsaved: boolean;
  compact?: boolean;
  variant?: "pill" | "stack";
}) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const others = distinctParticipants(participants);
  const summary = presenceSummary(others, (names) => names.join(", "));
  if (summary === null) return null;
  const summaryText = tr(summary.text, summary.params);
  const label = statusLabel(status, unsaved, summaryText, tr);
  const shown = others.slice(0, MAX_AVATARS);
  const rest = others.length - shown.length;
  const dot = dotOf(status);
  return (
    <div
      role="status"
      aria-label={label}
      title={label}
      data-presence-badge={variant}
      data-presence-status={status}
      className={cn("flex items-center gap-1.5", variant === "pill" && "rounded-full border px-2 py-0.5 text-xs")}
    >
      {variant === "pill" && (
        <span
          aria-hidden="true"
          data-dot={dot}
          className={cn(
            "size-2 rounded-full",
            dot === "online"
              ? "bg-emerald-500"
              : dot === "connecting"
                ? "bg-amber-500"
                : dot === "offline"
                  ? "bg-muted-foreground"
                  : "bg-destructive",
          )}
        />
      )}
      <span className="flex -space-x-1.5" aria-hidden="true">
        {shown.map((participant) => (
          <span
            key={participant.userId || participant.clientId}
            className={cn(
              "flex items-center justify-center rounded-full border-2 border-background font-medium text-white",
              compact ? "size-5 text-[9px]" : "size-6 text-[10px]",
            )}
            style={{ backgroundColor: participant.color }}
          >
            {initials(participant.name, locale)}
          </span>
        ))}
        {rest > 0 && (
          <span
            className={cn(
              "flex items-center justify-center rounded-full border-2 border-background bg-muted text-[10px]",
              compact ? "size-5" : "size-6",
            )}
          >
            +{rest}
          </span>
        )}
      </span>
      {variant === "pill" && (
        <span className="hidden text-muted-foreground min-[721px]:inline">
          {pillText(status, unsaved, others.length + 1, tr)}
        </span>
      )}
      <span className="sr-only" data-presence-summary="">
        {summaryText}
      </span>
    </div>
  );
}
