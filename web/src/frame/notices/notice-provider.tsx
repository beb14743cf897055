import { XIcon } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useTranslate } from "../../i18n/locale-context";
import { cn } from "../../ui/cn";

/** "error" and "success" have their own look; any other tone shows as information. */
export type NoticeTone = "error" | "success" | (string & {});

export interface Notice {
  id: number;
  message: string;
  tone: NoticeTone;
}

export const NOTICE_DURATION_MS = 6_000;

export interface NoticeContextValue {
  notify: (message: string, tone?: NoticeTone) => void;
}

const NoticeContext = createContext<NoticeContextValue | null>(null);

/** Shows one notice at a time; a newer one replaces it and starts the 6 s over. */
export function NoticeProvider({ children }: { children: ReactNode }) {
  const [notice, setNotice] = useState<Notice | null>(null);
  const nextId = useRef(0);

  const notify = useCallback((message: string, tone: NoticeTone = "error") => {
    nextId.current += 1;
    setNotice({ id: nextId.current, message, tone });
  }, []);

  useEffect(() => {
    if (!notice) return;
    const timer = window.setTimeout(() => setNotice(null), NOTICE_DURATION_MS);
    return () => window.clearTimeout(timer);
  }, [notice]);

  const value = useMemo(() => ({ notify }), [notify]);
  return (
    <NoticeContext.Provider value={value}>
      {children}
      <NoticeArea notice={notice} onDismiss={() => setNotice(null)} />
    </NoticeContext.Provider>
  );
}

export function useNotice(): NoticeContextValue {
  const value = useContext(NoticeContext);
  if (!value) throw new Error("useNotice must be used inside a NoticeProvider");
  return value;
}

function NoticeArea({ notice, onDismiss }: { notice: Notice | null; onDismiss: () => void }) {
  const tr = useTranslate();
  return (
    <div
      data-slot="notice-area"
      className="pointer-events-none fixed inset-x-0 bottom-4 z-[13000] flex justify-center px-4"
      aria-live="polite"
    >
      {notice && (
        <div
          key={notice.id}
          data-slot="notice"
          data-tone={notice.tone}
          role={notice.tone === "error" ? "alert" : "status"}
          className={cn(
            "pointer-events-auto flex max-w-md items-start gap-3 rounded-lg border bg-popover py-2.5 pr-2 pl-3.5 text-sm text-popover-foreground shadow-lg",
            notice.tone === "error" && "border-destructive/40",
            notice.tone === "success" && "border-success/40",
          )}
        >
          <span
            aria-hidden
            className={cn(
              "mt-1.5 size-2 shrink-0 rounded-full bg-primary",
              notice.tone === "error" && "bg-destructive",
              notice.tone === "success" && "bg-success",
            )}
          />
          <p className="flex-1 break-words">{notice.message}</p>
          <button
            type="button"
            aria-label={tr("Fechar aviso")}
            className="rounded-sm p-0.5 text-muted-foreground hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring/40 focus-visible:outline-none"
            onClick={onDismiss}
          >
            <XIcon className="size-4" />
          </button>
        </div>
      )}
    </div>
  );
}
