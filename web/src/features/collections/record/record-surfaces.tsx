import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Link, useParams } from "@tanstack/react-router";
import { Table2Icon, Trash2Icon, XIcon } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import {
  apiErrorMessage,
  Button,
  collectionDetailQuery,
  collectionRecordQuery,
  documentAccessQuery,
  documentsQuery,
  queryKeys,
  restoreRecord,
  cacheEffects,
  useNotice,
  useTranslate,
  workspaceQuery,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
} from "../outside";
import { saveRecordCell, saveRecordTitle, type RecordWriteContext } from "../sync/record-writes";
import { activeFields } from "../views/view-rules";
import { RecordDetail } from "./record-detail";

/** Saves and restore of one record shown by itself: failures are told and the record is read again. */
function useRecordEditing(
  workspaceId: string,
  collectionId: string,
  record: CollectionRecord | undefined,
  schemaVersion: number,
) {
  const client = useQueryClient();
  const { notify } = useNotice();
  const tr = useTranslate();
  const [saving, setSaving] = useState(0);
  const [restoring, setRestoring] = useState(false);
  const reload = () =>
    client.invalidateQueries({ queryKey: queryKeys.collectionRecord(workspaceId, collectionId, record?.id ?? "") });
  const context: RecordWriteContext = {
    client,
    workspaceId,
    collectionId,
    schemaVersion,
    onFailure: (error, fallback) => {
      notify(apiErrorMessage(error, fallback));
      void reload();
    },
  };
  const run = async (write: () => Promise<boolean>) => {
    setSaving((count) => count + 1);
    try {
      return await write();
    } finally {
      setSaving((count) => count - 1);
    }
  };
  return {
    saving: saving > 0,
    restoring,
    saveTitle: (title: string, revision: number) =>
      record ? run(() => saveRecordTitle(context, record, title, revision)) : Promise.resolve(false),
    saveCell: (field: CollectionField, value: CollectionCellValue | null, revision: number) =>
      record ? run(() => saveRecordCell(context, record, field, value, revision)) : Promise.resolve(false),
    restore: async () => {
      if (!record) return;
      setRestoring(true);
      try {
        const restored = await restoreRecord(workspaceId, collectionId, record.id, record.generation);
        await cacheEffects.recordRestored(client, workspaceId, collectionId, restored);
        await reload();
        notify("Registro restaurado.", "success");
      } catch (error) {
        notify(apiErrorMessage(error, tr("Não foi possível restaurar o registro.")));
      } finally {
        setRestoring(false);
      }
    },
  };
}

// The panel is a dialog itself: only other dialogs keep the key.
const POPPER_OPEN =
  "[data-radix-popper-content-wrapper], [role=menu], [role=listbox], [role=dialog]:not([data-record-panel]), [role=alertdialog]";
const KEEPS_ESCAPE = `input, textarea, select, [contenteditable=true], [role=option], ${POPPER_OPEN}`;

/** Escape closes the panel unless something nearer handles it: a field, an editor, a menu or an open popup. */
export function panelTakesEscape(
  event: { key: string; defaultPrevented: boolean; isComposing: boolean; target: EventTarget | null },
  doc: Document,
): boolean {
  if (event.key !== "Escape" || event.defaultPrevented || event.isComposing) return false;
  if (event.target instanceof Element && event.target.closest(KEEPS_ESCAPE)) return false;
  return !doc.querySelector(POPPER_OPEN);
}

export interface RecordSidePanelProps {
  workspaceId: string;
  collectionId: string;
  collectionTitle: string;
  recordId: string;
  canEdit: boolean;
  canRestore: boolean;
  onClose: () => void;
  onTrash?: (record: CollectionRecord) => void;
}

/** A record beside the collection surface, over it on narrow screens; gives the focus back when it closes. */
export function RecordSidePanel(props: RecordSidePanelProps) {
  const tr = useTranslate();
  const { workspaceId, collectionId, recordId } = props;
  const detail = useQuery(collectionRecordQuery(workspaceId, collectionId, recordId));
  const collection = useQuery(collectionDetailQuery(workspaceId, collectionId));
  const record = detail.data?.record;
  const editing = useRecordEditing(workspaceId, collectionId, record, detail.data?.schemaVersion ?? 1);
  const panel = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    panel.current?.focus();
    return () => previous?.focus();
  }, []);
  const { onClose } = props;
  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (!panelTakesEscape(event, document)) return;
      event.preventDefault();
      onClose();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [onClose]);
  const fields = activeFields(detail.data?.fields ?? collection.data?.fields ?? []);
  return (
    <aside
      ref={panel}
      role="dialog"
      aria-modal={false}
      aria-label={tr("Detalhes do registro")}
      data-record-panel=""
      tabIndex={-1}
      className="fixed inset-y-0 right-0 z-40 flex w-full max-w-xl flex-col gap-3 overflow-y-auto border-l bg-background p-4 shadow-lg outline-none"
    >
      <header className="flex items-center gap-2">
        <Table2Icon className="size-4 text-muted-foreground" aria-hidden />
        <span className="truncate text-sm text-muted-foreground">{props.collectionTitle || tr("Coleção")}</span>
        <span className="ml-auto flex items-center gap-1">
          <Button asChild size="sm" variant="ghost">
            <Link to="/w/$workspaceId/d/$documentId/r/$recordId" params={{ workspaceId, documentId: collectionId, recordId }}>
              {tr("Abrir em tela cheia")}
            </Link>
          </Button>
          {props.canEdit && record && record.deletedAt === null && props.onTrash && (
            <Button
              type="button"
              size="icon-sm"
              variant="ghost"
              aria-label={tr("Mover registro para a lixeira")}
              title={tr("Mover para a lixeira")}
              onClick={() => props.onTrash?.(record)}
            >
              <Trash2Icon className="size-4" />
            </Button>
          )}
          <Button type="button" size="icon-sm" variant="ghost" aria-label={tr("Fechar detalhes")} onClick={props.onClose}>
            <XIcon className="size-4" />
          </Button>
        </span>
      </header>
      {detail.isPending ? (
        <p className="text-sm text-muted-foreground">{tr("Abrindo registro…")}</p>
      ) : !record ? (
        <div role="alert" className="flex flex-col items-start gap-2">
          <p className="font-medium">{tr("Registro não encontrado")}</p>
          <p className="text-sm text-muted-foreground">
            {apiErrorMessage(detail.error, tr("Ele pode ter sido excluído ou você não tem mais acesso à coleção."))}
          </p>
          <Button type="button" variant="outline" onClick={props.onClose}>
            {tr("Fechar")}
          </Button>
        </div>
      ) : (
        <RecordDetail
          workspaceId={workspaceId}
          collectionId={collectionId}
          record={record}
          fields={fields}
          canEdit={props.canEdit}
          canRestore={props.canRestore}
          variant="peek"
          saving={editing.saving}
          restoring={editing.restoring}
          onSaveTitle={editing.saveTitle}
          onSaveCell={editing.saveCell}
          onRestore={() => void editing.restore()}
        />
      )}
    </aside>
  );
}

/** The record on a page of its own, at the record route. */
export function CollectionRecordPage() {
  const tr = useTranslate();
  const { workspaceId, documentId, recordId } = useParams({ from: "/_authenticated/w/$workspaceId/d/$documentId/r/$recordId" });
  const workspace = useQuery(workspaceQuery(workspaceId));
  useQuery(documentsQuery(workspaceId));
  const collection = useQuery(collectionDetailQuery(workspaceId, documentId));
  const detail = useQuery(collectionRecordQuery(workspaceId, documentId, recordId));
  const access = useQuery(documentAccessQuery(workspaceId, documentId));
  const record = detail.data?.record;
  const editing = useRecordEditing(workspaceId, documentId, record, detail.data?.schemaVersion ?? 1);
  const documents = useQuery(documentsQuery(workspaceId));
  const collectionTitle = documents.data?.find((document) => document.id === documentId)?.title ?? "";
  const pageTitle = record
    ? tr("{{value1}} · {{value2}}", { value1: record.title || tr("Sem título"), value2: workspace.data?.name || "Vindra" })
    : "Vindra";
  useEffect(() => {
    document.title = pageTitle;
  }, [pageTitle]);
  useEffect(
    () => () => {
      document.title = "Vindra";
    },
    [],
  );
  if (collection.isPending || detail.isPending)
    return <p className="p-8 text-sm text-muted-foreground">{tr("Abrindo registro…")}</p>;
  const back = (
    <Link to="/w/$workspaceId/d/$documentId" params={{ workspaceId, documentId }} className="underline-offset-2 hover:underline">
      {collectionTitle || tr("Voltar à coleção")}
    </Link>
  );
  if (!record || collection.isError) {
    return (
      <main role="alert" className="mx-auto flex max-w-3xl flex-col items-start gap-2 p-8">
        <h1 className="text-lg font-medium">{tr("Registro não encontrado")}</h1>
        <p className="text-sm text-muted-foreground">
          {apiErrorMessage(
            detail.error ?? collection.error,
            tr("Ele pode ter sido excluído ou você não tem mais acesso à coleção."),
          )}
        </p>
        <Link to="/w/$workspaceId/d/$documentId" params={{ workspaceId, documentId }} className="underline">
          {tr("Voltar à coleção")}
        </Link>
      </main>
    );
  }
  const canEdit = access.data?.effectivePermission === "edit";
  return (
    <main className="mx-auto flex w-full max-w-3xl flex-col gap-4 p-8">
      <nav aria-label={tr("Trilha")} className="flex items-center gap-2 text-sm text-muted-foreground">
        {back}
        <span aria-hidden>/</span>
        <span className="truncate">{record.title || tr("Sem título")}</span>
      </nav>
      <RecordDetail
        workspaceId={workspaceId}
        collectionId={documentId}
        record={record}
        fields={activeFields(collection.data.fields)}
        canEdit={canEdit}
        canRestore={canEdit}
        variant="page"
        saving={editing.saving}
        restoring={editing.restoring}
        onSaveTitle={editing.saveTitle}
        onSaveCell={editing.saveCell}
        onRestore={() => void editing.restore()}
      />
    </main>
  );
}
