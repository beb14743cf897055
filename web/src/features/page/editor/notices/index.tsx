import { XIcon } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { cn, useTranslate } from "../../outside";

export interface PageNotice {
  id: number;
  message: string;
  tone: "error" | "info";
}

export const PAGE_NOTICE_MS = 5_200;

let nextId = 0;

/** One notice above the editor at a time; a new one replaces it. */
export function usePageNotice() {
  const [notice, setNotice] = useState<PageNotice | null>(null);
  const show = useCallback((message: string, tone: PageNotice["tone"] = "error") => {
    nextId += 1;
    setNotice({ id: nextId, message, tone });
  }, []);
  const dismiss = useCallback(() => setNotice(null), []);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), PAGE_NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);
  return { notice, show, dismiss };
}

export function PageNoticeBar({ notice, onDismiss }: { notice: PageNotice | null; onDismiss: () => void }) {
  const tr = useTranslate();
  if (!notice) return null;
  return (
    <div
      key={notice.id}
      data-page-notice=""
      data-tone={notice.tone}
      role={notice.tone === "error" ? "alert" : "status"}
      className={cn(
        "mb-3 flex items-start gap-2 rounded-md border px-3 py-2 text-sm",
        notice.tone === "error" ? "border-destructive/40 bg-destructive/5" : "border-primary/30 bg-primary/5",
      )}
    >
      <p className="flex-1">{notice.message}</p>
      <button
        type="button"
        aria-label={tr("Fechar aviso")}
        className="rounded p-0.5 text-muted-foreground hover:text-foreground"
        onClick={onDismiss}
      >
        <XIcon className="size-4" />
      </button>
    </div>
  );
}
