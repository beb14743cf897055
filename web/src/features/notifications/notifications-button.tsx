import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useRouter } from "@tanstack/react-router";
import { AtSignIcon, BellIcon, CheckCircle2Icon, MessageCircleIcon, XIcon } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import type { DocumentNotification } from "@vindra/contract";
import { notificationsQuery } from "../../api/comments";
import { markNotificationsReadMutation } from "../../api/writes";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { badgeText, notificationHref, notificationTime, notificationVerb } from "./rules";

const GAP = 8;
const EDGE = 10;

/** Where the panel goes under the button, kept 10 px inside the window. */
function placePanel(button: DOMRect, width: number): { top: number; left: number } {
  return { top: button.bottom + GAP, left: Math.min(Math.max(EDGE, button.right - width), window.innerWidth - width - EDGE) };
}

/** The header's bell: the unread count, and the recent activity of the workspace in a panel under it. */
export function NotificationsButton({ workspaceId }: { workspaceId: string }) {
  const tr = useTranslate();
  const list = useQuery(notificationsQuery(workspaceId));
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const unread = list.data?.unreadCount ?? 0;
  const label = unread > 0 ? tr("Atividade: {{value1}} não lidas", { value1: String(unread) }) : tr("Atividade recente");

  return (
    <>
      <Tooltip>
        <TooltipTrigger asChild>
          <Button
            ref={button}
            variant="ghost"
            size="icon-sm"
            className="relative"
            aria-label={label}
            aria-haspopup="dialog"
            aria-expanded={open}
            data-notifications-button=""
            onClick={() => setOpen((current) => !current)}
          >
            <BellIcon />
            {unread > 0 && (
              <span
                aria-hidden
                data-unread-badge=""
                className="absolute -top-0.5 -right-1 min-w-4 rounded-full bg-primary px-1 text-[10px] leading-4 font-semibold text-primary-foreground"
              >
                {badgeText(unread)}
              </span>
            )}
          </Button>
        </TooltipTrigger>
        <TooltipContent>{tr("Atividade recente")}</TooltipContent>
      </Tooltip>
      {open && button.current && (
        <NotificationsPanel workspaceId={workspaceId} anchor={button.current} onClose={() => setOpen(false)} />
      )}
    </>
  );
}

function NotificationsPanel({ workspaceId, anchor, onClose }: { workspaceId: string; anchor: HTMLElement; onClose: () => void }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const router = useRouter();
  const client = useQueryClient();
  const list = useQuery(notificationsQuery(workspaceId));
  const markRead = useMutation(markNotificationsReadMutation(client, workspaceId));
  const panel = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState<{ top: number; left: number } | null>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;

  useLayoutEffect(() => {
    if (panel.current) setPosition(placePanel(anchor.getBoundingClientRect(), panel.current.offsetWidth));
  }, [anchor]);

  useEffect(() => {
    const close = () => latestClose.current();
    const outside = (target: EventTarget | null) =>
      target instanceof Node && !panel.current?.contains(target) && !anchor.contains(target);
    const onPointer = (event: PointerEvent) => outside(event.target) && close();
    const onScroll = (event: Event) => outside(event.target) && close();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      close();
      anchor.focus();
    };
    document.addEventListener("pointerdown", onPointer, true);
    document.addEventListener("scroll", onScroll, true);
    document.addEventListener("keydown", onKey);
    window.addEventListener("resize", close);
    return () => {
      document.removeEventListener("pointerdown", onPointer, true);
      document.removeEventListener("scroll", onScroll, true);
      document.removeEventListener("keydown", onKey);
      window.removeEventListener("resize", close);
    };
  }, [anchor]);

  const choose = (entry: DocumentNotification) => {
    // Opening goes ahead whether or not the mark reaches the service.
    if (entry.readAt === null) markRead.mutate({ ids: [entry.id] }, { onError: () => undefined });
    onClose();
    void router.navigate({ href: notificationHref(entry) });
  };

  const data = list.data;
  const unread = data?.unreadCount ?? 0;
  const now = Date.now();
  return createPortal(
    <div
      ref={panel}
      role="dialog"
      aria-label={tr("Atividade recente")}
      data-notifications-panel=""
      className="fixed z-50 flex max-h-[min(480px,calc(100vh-24px))] w-[min(360px,calc(100vw-20px))] flex-col rounded-lg border bg-popover text-popover-foreground shadow-lg"
      style={position ?? { top: 0, left: -9999, visibility: "hidden" }}
    >
      <div className="flex items-center gap-2 border-b px-3 py-2">
        <div className="grid flex-1">
          <h2 className="text-sm font-semibold">{tr("Atividade")}</h2>
          <p className="text-xs text-muted-foreground">
            {unread > 0
              ? tr("{{value1}} não {{value2}}", { value1: String(unread), value2: unread === 1 ? tr("lida") : tr("lidas") })
              : tr("Em dia")}
          </p>
        </div>
        {unread > 0 && (
          <Button variant="ghost" size="xs" disabled={markRead.isPending} onClick={() => markRead.mutate({ all: true })}>
            {tr("Marcar todas como lidas")}
          </Button>
        )}
        <Button variant="ghost" size="icon-sm" aria-label={tr("Fechar atividade")} onClick={onClose}>
          <XIcon />
        </Button>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-1">
        {list.isPending ? (
          <p className="p-3 text-sm text-muted-foreground">{tr("Carregando atividade…")}</p>
        ) : list.isError ? (
          <div className="grid gap-2 p-3 text-sm">
            <p>{tr("Não foi possível carregar a atividade.")}</p>
            <div>
              <Button variant="outline" size="sm" onClick={() => void list.refetch()}>
                {tr("Tentar novamente")}
              </Button>
            </div>
          </div>
        ) : data === undefined || data.notifications.length === 0 ? (
          <p className="p-3 text-sm text-muted-foreground">{tr("Menções, respostas e conversas resolvidas aparecem aqui.")}</p>
        ) : (
          <ul className="grid gap-0.5">
            {data.notifications.map((entry) => (
              <li key={entry.id}>
                <button
                  type="button"
                  data-notification=""
                  data-unread={entry.readAt === null || undefined}
                  className={cn(
                    "flex w-full gap-2 rounded-md px-2 py-2 text-left text-sm hover:bg-accent",
                    entry.readAt === null && "bg-primary/5",
                  )}
                  onClick={() => choose(entry)}
                >
                  <span aria-hidden className="mt-0.5 text-muted-foreground">
                    {entry.type === "mention" ? (
                      <AtSignIcon className="size-4" />
                    ) : entry.type === "resolved" ? (
                      <CheckCircle2Icon className="size-4" />
                    ) : (
                      <MessageCircleIcon className="size-4" />
                    )}
                  </span>
                  <span className="grid min-w-0 flex-1 gap-0.5">
                    <span>
                      <strong>{entry.actorName}</strong> {notificationVerb(entry, tr)}
                      {entry.documentTitle !== "" && ` ${tr("em {{value1}}", { value1: entry.documentTitle })}`}
                    </span>
                    {/* A comment's words, isolated like the comment itself. */}
                    {entry.snippet !== null && (
                      <span className="truncate text-xs text-muted-foreground [unicode-bidi:isolate]" dir="auto">
                        {entry.snippet}
                      </span>
                    )}
                    <span className="text-xs text-muted-foreground">{notificationTime(entry.createdAt, now, locale, tr)}</span>
                  </span>
                  {entry.readAt === null && <span aria-hidden className="mt-1.5 size-2 shrink-0 rounded-full bg-primary" />}
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>,
    document.body,
  );
}
