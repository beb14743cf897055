import { useQuery } from "@tanstack/react-query";
import { documentAclEventsQuery } from "../../api/sharing";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";

const SHOWN_EVENTS = 10;

/** Who changed the document's access and when; nothing at all when it cannot be read or is empty. */
export function AccessHistory({ workspaceId, documentId }: { workspaceId: string; documentId: string }) {
  const { formatDateTime } = useLocale();
  const tr = useTranslate();
  const events = useQuery(documentAclEventsQuery(workspaceId, documentId));
  const title = tr("Histórico de acesso");

  if (events.isError) return null;
  if (events.isPending) {
    return (
      <section aria-label={title} className="grid gap-1">
        <LoadingLine label={tr("Carregando histórico…")} />
      </section>
    );
  }
  if (events.data.length === 0) return null;
  return (
    <details data-access-history="" className="text-sm">
      <summary className="cursor-pointer font-semibold">{title}</summary>
      <ul className="mt-2 grid gap-1 text-muted-foreground">
        {events.data.slice(0, SHOWN_EVENTS).map((event) => (
          <li key={event.id}>
            {tr("{{value1}} por {{value2}} · {{value3}}", {
              value1: event.action === "access.updated" ? tr("Acesso atualizado") : tr("Acessos revogados"),
              value2: event.actorName,
              value3: formatDateTime(event.createdAt, { dateStyle: "medium", timeStyle: "short" }),
            })}
          </li>
        ))}
      </ul>
    </details>
  );
}
