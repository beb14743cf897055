import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useMemo, useRef, useState, type RefObject, type UIEvent } from "react";
import type { PageContentVersion, PageContentVersionDetail } from "@vindra/contract/content";
import {
  apiErrorMessage,
  Button,
  cn,
  ConfirmDialog,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  dispatchWindowEvent,
  formatDateTime,
  pageVersionQuery,
  pageVersionsQuery,
  restorePageVersionMutation,
  useAuth,
  useLocale,
  useNotice,
  useTranslate,
  type DocumentMetadata,
} from "../outside";
import { pageDraftKeys, writeKey } from "../persistence/drafts";
import { openPageSession } from "../session/registry";
import { kilobytes, promoteBackup, readBackup, utf8Size } from "./backup";
import { diffWords, htmlToText, splitSides, type DiffPart } from "./diff";

export interface PageHistoryDialogProps {
  workspaceId: string;
  document: DocumentMetadata;
  readOnly: boolean;
  onClose: () => void;
}

type ViewMode = "text" | "compare" | "sides";
const MODES: readonly { mode: ViewMode; label: string }[] = [
  { mode: "text", label: "Texto" },
  { mode: "compare", label: "Comparar" },
  { mode: "sides", label: "Lado a lado" },
];
const RELOAD_DELAY_MS = 600;

/**
 * The page's history: the saved versions, a preview of each, its differences from the current one, and
 * restoring it; and the local backup a conflict left in this browser, which can become the draft again.
 */
export function PageHistoryDialog({ workspaceId, document, readOnly, onClose }: PageHistoryDialogProps) {
  const tr = useTranslate();
  const { user } = useAuth();
  const { notify } = useNotice();
  const keys = pageDraftKeys(user?.sub ?? "", document.id);
  const [backup, setBackup] = useState(() => readBackup(keys));
  // Opened right after a save is flushed: a list kept from an earlier opening would miss its revision.
  const list = useQuery({ ...pageVersionsQuery(workspaceId, document.id), refetchOnMount: "always" });
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const versions = list.data?.versions ?? [];
  const selected = versions.find((version) => version.id === selectedId) ?? versions[0] ?? null;

  if (document.kind !== "page") return null;

  const promote = () => {
    // On a shared page the backup goes into the room at once; alone, it becomes the draft the next load saves.
    const alone = () => promoteBackup(keys, list.data?.currentRevision);
    const session = openPageSession(document.id);
    const outcome = session === null ? (alone() ? "reload" : "failed") : session.promoteBackup(alone);
    if (outcome === "applied") return onClose();
    if (outcome === "failed") {
      notify(tr("Não foi possível salvar o rascunho neste navegador. O conteúdo pode ter ultrapassado o limite local."));
      return;
    }
    dispatchWindowEvent("vindra:page-draft-promoted");
    onClose();
    notify(tr("Backup promovido a rascunho. Recarregando para salvar como nova revisão…"), "info");
    setTimeout(() => window.location.reload(), RELOAD_DELAY_MS);
  };
  const discard = () => {
    writeKey(keys.backup, null);
    setBackup(null);
    notify(tr("Backup local descartado."), "info");
  };

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent
        data-history-dialog={document.id}
        showCloseButton={false}
        className="max-h-[calc(100vh-2rem)] grid-cols-1 overflow-y-auto sm:max-w-[820px]"
      >
        <DialogHeader>
          <p className="text-xs font-semibold tracking-wide text-muted-foreground">{tr("LINHA DO TEMPO")}</p>
          <DialogTitle>{tr("Histórico de versões")}</DialogTitle>
          <DialogDescription>{document.title.trim() || tr("Sem título")}</DialogDescription>
        </DialogHeader>
        <Button variant="ghost" size="sm" className="absolute top-3 right-3" onClick={onClose}>
          {tr("Fechar histórico")}
        </Button>
        {backup !== null && (
          <section data-history-backup="" className="grid gap-2 rounded-lg border border-amber-300/60 bg-amber-50/60 p-3">
            <p className="font-medium">{tr("Rascunho preservado neste navegador")}</p>
            <p className="text-muted-foreground">
              {tr(
                "Há um rascunho local que divergiu do servidor ({{value1}} KB). Restaurar promove o backup a rascunho e o próximo salvamento cria uma nova revisão; descarte para removê-lo.",
                { value1: kilobytes(utf8Size(backup)) },
              )}
            </p>
            <div className="flex gap-2">
              {!readOnly && (
                <Button size="sm" onClick={promote}>
                  {tr("Restaurar backup")}
                </Button>
              )}
              <Button size="sm" variant="outline" onClick={discard}>
                {tr("Descartar")}
              </Button>
            </div>
          </section>
        )}
        {list.isPending ? (
          <p className="text-muted-foreground">{tr("Carregando histórico…")}</p>
        ) : list.isError ? (
          <Failure
            title={tr("Não foi possível carregar o histórico")}
            detail={apiErrorMessage(list.error)}
            onRetry={() => void list.refetch()}
          />
        ) : versions.length === 0 ? (
          <div className="text-muted-foreground">
            <p>{tr("Ainda não há versões salvas.")}</p>
            <p>{tr("Cada salvamento da página cria uma entrada neste histórico.")}</p>
          </div>
        ) : (
          <div className="grid gap-4 md:grid-cols-[240px_minmax(0,1fr)]">
            <VersionList
              versions={versions}
              currentRevision={list.data.currentRevision}
              selectedId={selected?.id ?? null}
              onSelect={setSelectedId}
            />
            {selected !== null && (
              <VersionPreview
                workspaceId={workspaceId}
                documentId={document.id}
                version={selected}
                versions={versions}
                currentRevision={list.data.currentRevision}
                readOnly={readOnly}
                onRestored={onClose}
                onRestoreFailed={() => void list.refetch()}
              />
            )}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}

/** Medium date and short time in the interface language; a time that cannot be read shows as received. */
function useVersionTime(): (value: string) => string {
  const { locale } = useLocale();
  return (value) => formatDateTime(locale, value, { dateStyle: "medium", timeStyle: "short" }) || value;
}

interface VersionListProps {
  versions: readonly PageContentVersion[];
  currentRevision: number;
  selectedId: string | null;
  onSelect: (id: string) => void;
}

function VersionList({ versions, currentRevision, selectedId, onSelect }: VersionListProps) {
  const tr = useTranslate();
  const time = useVersionTime();
  return (
    <section aria-label={tr("Versões da página")}>
      <h3 className="mb-2 text-xs font-semibold text-muted-foreground">{tr("Versões da página")}</h3>
      <ul className="grid max-h-[420px] gap-1 overflow-y-auto">
        {versions.map((version) => (
          <li key={version.id}>
            <button
              type="button"
              data-version-revision={version.revision}
              aria-current={version.id === selectedId || undefined}
              className={cn(
                "grid w-full gap-0.5 rounded-md px-2 py-1.5 text-left hover:bg-muted",
                version.id === selectedId && "bg-muted",
              )}
              onClick={() => onSelect(version.id)}
            >
              <span className="font-medium">
                {tr("Rev.")} {version.revision}
                {version.revision === currentRevision && (
                  <span className="ml-2 rounded bg-primary/15 px-1 text-xs text-primary">{tr("atual")}</span>
                )}
              </span>
              <span className="text-xs text-muted-foreground">
                {time(version.createdAt)} · {version.createdByName} ·{" "}
                <span className="whitespace-nowrap" data-version-size="">
                  {kilobytes(version.byteSize)} KB
                </span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}

interface VersionPreviewProps {
  workspaceId: string;
  documentId: string;
  version: PageContentVersion;
  versions: readonly PageContentVersion[];
  currentRevision: number;
  readOnly: boolean;
  onRestored: () => void;
  onRestoreFailed: () => void;
}

function VersionPreview({
  workspaceId,
  documentId,
  version,
  versions,
  currentRevision,
  readOnly,
  onRestored,
  onRestoreFailed,
}: VersionPreviewProps) {
  const tr = useTranslate();
  const time = useVersionTime();
  const { notify } = useNotice();
  const client = useQueryClient();
  const [mode, setMode] = useState<ViewMode>("text");
  const [confirming, setConfirming] = useState(false);
  const detail = useQuery(pageVersionQuery(workspaceId, documentId, version.id));
  const isCurrent = version.revision === currentRevision;
  const restore = useMutation(restorePageVersionMutation(client, workspaceId, documentId));
  const restoreVersion = () =>
    restore.mutate(
      { versionId: version.id, baseRevision: currentRevision },
      {
        onSuccess: (answer) => {
          onRestored();
          dispatchWindowEvent("vindra:page-restored", answer);
        },
        onError: (error) => {
          onRestoreFailed();
          notify(apiErrorMessage(error, tr("Não foi possível restaurar esta versão.")));
        },
      },
    );

  return (
    <section aria-label={tr("Prévia da versão")} data-version-preview={version.revision} className="grid min-w-0 gap-3">
      <h3 className="text-xs font-semibold text-muted-foreground">{tr("Prévia da versão")}</h3>
      {detail.isPending ? (
        <p className="text-muted-foreground">{tr("Carregando prévia…")}</p>
      ) : detail.isError ? (
        <Failure
          title={tr("Não foi possível abrir a versão")}
          detail={apiErrorMessage(detail.error)}
          onRetry={() => void detail.refetch()}
        />
      ) : (
        <>
          <div className="flex flex-wrap items-center justify-between gap-2">
            <p>
              {tr("Revisão")} {version.revision} · {time(version.createdAt)}
            </p>
            {!readOnly && !isCurrent && (
              <Button size="sm" onClick={() => setConfirming(true)} disabled={restore.isPending}>
                {tr("Restaurar esta versão")}
              </Button>
            )}
          </div>
          {!isCurrent && (
            <div role="group" aria-label={tr("Modo de visualização da versão")} className="flex gap-1">
              {MODES.map((entry) => (
                <Button
                  key={entry.mode}
                  size="sm"
                  variant={mode === entry.mode ? "secondary" : "ghost"}
                  aria-pressed={mode === entry.mode}
                  onClick={() => setMode(entry.mode)}
                >
                  {tr(entry.label)}
                </Button>
              ))}
            </div>
          )}
          {isCurrent || mode === "text" ? (
            <PlainText text={htmlToText(detail.data.html)} />
          ) : (
            <Comparison
              workspaceId={workspaceId}
              documentId={documentId}
              selected={detail.data}
              current={versions.find((entry) => entry.revision === currentRevision) ?? null}
              sideBySide={mode === "sides"}
            />
          )}
        </>
      )}
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title={tr("Restaurar esta versão?")}
        description={tr(
          "O conteúdo atual será substituído por esta versão. O estado atual continua no histórico como uma revisão anterior.",
        )}
        confirmLabel={tr("Restaurar versão")}
        onConfirm={restoreVersion}
      />
    </section>
  );
}

/** A step that failed: what, the reason, and a retry. */
function Failure({ title, detail, onRetry }: { title: string; detail: string; onRetry: () => void }) {
  const tr = useTranslate();
  return (
    <div role="alert" className="grid gap-2 rounded-lg border border-destructive/30 bg-destructive/5 p-3">
      <p className="font-medium">{title}</p>
      <p className="text-muted-foreground">{detail}</p>
      <div>
        <Button variant="outline" size="sm" onClick={onRetry}>
          {tr("Tentar novamente")}
        </Button>
      </div>
    </div>
  );
}

const EMPTY = "Versão vazia.";
const PANE = "max-h-[360px] overflow-y-auto whitespace-pre-wrap rounded-md border bg-muted/30 p-3";

function PlainText({ text }: { text: string }) {
  const tr = useTranslate();
  return <div className={PANE}>{text === "" ? <span className="text-muted-foreground">{tr(EMPTY)}</span> : text}</div>;
}

interface ComparisonProps {
  workspaceId: string;
  documentId: string;
  selected: PageContentVersionDetail;
  current: PageContentVersion | null;
  sideBySide: boolean;
}

function Comparison({ workspaceId, documentId, selected, current, sideBySide }: ComparisonProps) {
  const tr = useTranslate();
  const time = useVersionTime();
  const currentDetail = useQuery({
    ...pageVersionQuery(workspaceId, documentId, current?.id ?? ""),
    enabled: current !== null,
  });
  const parts = useMemo(
    () => (currentDetail.data === undefined ? null : diffWords(htmlToText(selected.html), htmlToText(currentDetail.data.html))),
    [selected.html, currentDetail.data],
  );
  const left = useRef<HTMLDivElement | null>(null);
  const right = useRef<HTMLDivElement | null>(null);

  if (current === null || currentDetail.isError) {
    return (
      <Failure
        title={tr("Não foi possível comparar")}
        detail={current === null ? tr("Não foi possível comparar") : apiErrorMessage(currentDetail.error)}
        onRetry={() => void currentDetail.refetch()}
      />
    );
  }
  if (parts === null) return <p className="text-muted-foreground">{tr("Comparando…")}</p>;

  const legend = (
    <p className="flex gap-3 text-xs">
      <span className="diff-delete rounded bg-red-100 px-1 text-red-900 line-through">{tr("Removido nesta versão")}</span>
      <span className="diff-insert rounded bg-green-100 px-1 text-green-900">{tr("Adicionado na versão atual")}</span>
    </p>
  );
  if (!sideBySide) {
    return (
      <div className="grid gap-2">
        {legend}
        <DiffText parts={parts} />
      </div>
    );
  }
  // Each pane follows the other to the same share of its scrollable height.
  const follow = (event: UIEvent<HTMLDivElement>) => {
    const source = event.currentTarget;
    const target = source === left.current ? right.current : left.current;
    if (target === null) return;
    const share = source.scrollTop / Math.max(1, source.scrollHeight - source.clientHeight);
    const top = share * (target.scrollHeight - target.clientHeight);
    if (Math.abs(target.scrollTop - top) > 1) target.scrollTop = top;
  };
  const { left: oldSide, right: newSide } = splitSides(parts);
  return (
    <div className="grid gap-2">
      {legend}
      <div className="grid gap-2 sm:grid-cols-2">
        <div className="grid gap-1">
          <p className="text-xs font-semibold">
            {tr("Versão {{value1}}", { value1: selected.revision })} · {time(selected.createdAt)}
          </p>
          <DiffText parts={oldSide} paneRef={left} onScroll={follow} side="old" />
        </div>
        <div className="grid gap-1">
          <p className="text-xs font-semibold">
            {tr("Atual")} · {tr("Revisão {{value1}} · {{value2}}", { value1: current.revision, value2: time(current.createdAt) })}
          </p>
          <DiffText parts={newSide} paneRef={right} onScroll={follow} side="new" />
        </div>
      </div>
    </div>
  );
}

const PART_CLASSES: Readonly<Record<DiffPart["type"], string>> = {
  equal: "diff-equal",
  delete: "diff-delete bg-red-100 text-red-900 line-through",
  insert: "diff-insert bg-green-100 text-green-900",
};

interface DiffTextProps {
  parts: readonly DiffPart[];
  paneRef?: RefObject<HTMLDivElement | null>;
  onScroll?: (event: UIEvent<HTMLDivElement>) => void;
  side?: "old" | "new";
}

function DiffText({ parts, paneRef, onScroll, side }: DiffTextProps) {
  const tr = useTranslate();
  return (
    <div ref={paneRef} onScroll={onScroll} data-diff-side={side} className={PANE}>
      {parts.length === 0 || parts.every((part) => part.text.trim() === "") ? (
        <span className="text-muted-foreground">{tr(EMPTY)}</span>
      ) : (
        parts.map((part, index) => (
          <span key={index} className={PART_CLASSES[part.type]}>
            {part.text}
          </span>
        ))
      )}
    </div>
  );
}
