import { useIsMutating, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { Link, useNavigate, useParams } from "@tanstack/react-router";
import { Maximize2Icon, MessageSquarePlusIcon, Minimize2Icon } from "lucide-react";
import { lazy, Suspense, useEffect, useMemo, useRef, useState, useSyncExternalStore, type MouseEvent } from "react";
import { apiErrorMessage } from "../../api/client/messages";
import { DOCUMENT_TITLE_MAX, roleCanEdit, type DocumentMetadata } from "@vindra/contract";
import { queryKeys } from "../../api/query-keys";
import { documentAccessQuery, documentsQuery, workspaceQuery } from "../../api/reads";
import { updateDocumentMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { BoardSkeleton, DocumentSkeleton, EditorContentSkeleton } from "../../frame/placeholders";
import { dispatchWindowEvent, useWindowEvent } from "../../frame/window-events";
import { useContextMenu } from "../../ui/context-menu/context-menu-service";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { findDocument } from "@vindra/contract/hierarchy";
import { DocumentIcon } from "./kind";
import { pageShellMenu } from "./page-menu";
import { screenCode } from "./screens/code";
import { isReadOnly } from "./read-only";
import { TitleSaver } from "./title-save";

/* Only the screen of the document's kind is fetched. */
const PageScreen = lazy(screenCode.page);
const BoardScreen = lazy(screenCode.board);
const CollectionScreen = lazy(screenCode.collection);

/** The route of one document: its header with icon and title, and the screen of its kind. */
export function DocumentPage() {
  const { workspaceId = "", documentId = "" } = useParams({ strict: false });
  const tr = useTranslate();
  const { t } = useLocale();
  const documents = useQuery(documentsQuery(workspaceId));
  const document = documents.data ? findDocument(documents.data, documentId) : undefined;

  const tabTitle = document ? document.title || t("common.untitled") : null;
  useEffect(() => {
    if (tabTitle !== null) window.document.title = tr("{{value1}} · Vindra", { value1: tabTitle });
  }, [tabTitle, tr]);
  useEffect(
    () => () => {
      window.document.title = "Vindra";
    },
    [],
  );

  if (documents.isPending) return <DocumentSkeleton />;
  if (documents.isError) {
    return (
      <div data-document-error="" className="mx-auto grid max-w-xl gap-3 px-8 py-16">
        <h1 className="text-lg font-semibold">{tr("Não foi possível abrir o documento")}</h1>
        <p className="text-sm text-muted-foreground">{apiErrorMessage(documents.error)}</p>
        <div>
          <Button variant="outline" onClick={() => void documents.refetch()}>
            {t("common.retry")}
          </Button>
        </div>
      </div>
    );
  }
  if (!document) {
    return (
      <div data-document-missing="" className="mx-auto grid max-w-xl gap-3 px-8 py-16">
        <h1 className="text-lg font-semibold">{tr("Documento não encontrado")}</h1>
        <p className="text-sm text-muted-foreground">{tr("Ele pode ter sido excluído ou você não tem mais acesso.")}</p>
        <Link to="/w/$workspaceId" params={{ workspaceId }} className="text-sm text-primary underline-offset-4 hover:underline">
          {tr("Voltar ao espaço")}
        </Link>
      </div>
    );
  }
  return <DocumentView workspaceId={workspaceId} document={document} documents={documents.data} />;
}

function DocumentView({
  workspaceId,
  document,
  documents,
}: {
  workspaceId: string;
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
}) {
  const tr = useTranslate();
  const { t } = useLocale();
  const navigate = useNavigate();
  const { notify } = useNotice();
  const client = useQueryClient();
  const workspace = useQuery(workspaceQuery(workspaceId)).data;
  const access = useQuery(documentAccessQuery(workspaceId, document.id));
  const update = useMutation(updateDocumentMutation(client, workspaceId));
  const [immersiveId, setImmersiveId] = useState<string | null>(null);
  // Any update of this document in flight (a title save, a rename, a move) holds the width toggle back: each
  // update carries the version the previous one returns.
  const updating =
    useIsMutating({
      predicate: (mutation) => (mutation.state.variables as { documentId?: unknown } | undefined)?.documentId === document.id,
    }) > 0;

  const canEdit = workspace ? roleCanEdit(workspace.role) : undefined;
  const permission = access.isSuccess ? access.data.effectivePermission : document.permission;
  const readOnly = isReadOnly(permission, canEdit);
  const readOnlyRef = useRef(readOnly);
  readOnlyRef.current = readOnly;

  const openDocument = (id: string) =>
    void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: id } });
  const immersive = document.kind === "board" && immersiveId === document.id;
  const page = document.kind === "page";

  const toggleWidth = async () => {
    if (readOnly || updating) return;
    try {
      await update.mutateAsync({
        documentId: document.id,
        pageWidth: document.pageWidth === "full" ? "standard" : "full",
        version: document.version,
      });
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível alterar a largura da página.")));
    }
  };

  // A right click in the page's header or margins; the editor's own menu has already taken clicks in the text.
  const contextMenu = useContextMenu();
  const openPageMenu = (event: MouseEvent<HTMLDivElement>) => {
    if (!page) return;
    contextMenu.openContextMenu(event, {
      ariaLabel: t("contextMenu.pageActions"),
      items: pageShellMenu({
        documentId: document.id,
        editable: !readOnlyRef.current,
        label: t,
        raise: dispatchWindowEvent,
        toggleWidth: () => void toggleWidth(),
      }),
    });
  };

  const full = document.pageWidth === "full";
  return (
    <div data-document-route={document.id} className="flex min-h-full flex-col" onContextMenu={openPageMenu}>
      {!immersive && (
        <div className={cn("group/docheader mx-auto w-full px-8 pt-10 pb-4", page && !full && "max-w-3xl")}>
          <div className="mb-2 flex items-center gap-1">
            {readOnly ? (
              <span data-document-icon="" className="flex size-9 items-center justify-center">
                <DocumentIcon kind={document.kind} icon={document.icon} className="size-6 text-2xl" />
              </span>
            ) : (
              <Button
                variant="ghost"
                size="icon-lg"
                aria-label={tr("Alterar aparência")}
                data-document-icon=""
                onClick={() => dispatchWindowEvent("vindra:open-page-appearance", { documentId: document.id })}
              >
                <DocumentIcon kind={document.kind} icon={document.icon} className="size-6 text-2xl" />
              </Button>
            )}
            {page && !readOnly && (
              <div className="flex items-center gap-1 opacity-0 transition-opacity group-focus-within/docheader:opacity-100 group-hover/docheader:opacity-100">
                <Button
                  variant="ghost"
                  size="sm"
                  className="gap-1.5 text-muted-foreground"
                  onClick={() => dispatchWindowEvent("vindra:toggle-comments")}
                >
                  <MessageSquarePlusIcon />
                  {tr("Comentar")}
                </Button>
                <Tooltip>
                  <TooltipTrigger asChild>
                    <Button
                      variant="ghost"
                      size="icon-sm"
                      aria-label={full ? tr("Usar largura centralizada") : tr("Usar largura total")}
                      aria-pressed={full}
                      disabled={updating}
                      data-width-toggle=""
                      className="text-muted-foreground"
                      onClick={() => void toggleWidth()}
                    >
                      {full ? <Minimize2Icon /> : <Maximize2Icon />}
                    </Button>
                  </TooltipTrigger>
                  <TooltipContent>{full ? tr("Largura centralizada") : t("editor.widthFull")}</TooltipContent>
                </Tooltip>
              </div>
            )}
          </div>
          <TitleField
            key={document.id}
            workspaceId={workspaceId}
            document={document}
            readOnly={readOnly}
            readOnlyRef={readOnlyRef}
          />
        </div>
      )}
      <Suspense
        fallback={
          document.kind === "board" ? (
            <BoardSkeleton />
          ) : document.kind === "collection" ? (
            <DocumentSkeleton label={tr("Carregando coleção…")} />
          ) : (
            <EditorContentSkeleton />
          )
        }
      >
        {document.kind === "page" && (
          <div data-page-shell="" data-width={document.pageWidth} className={cn("mx-auto w-full px-8", !full && "max-w-3xl")}>
            <PageScreen
              key={document.id}
              document={document}
              documents={documents}
              openDocument={openDocument}
              readOnly={readOnly}
            />
          </div>
        )}
        {document.kind === "board" && (
          <BoardScreen
            key={`${document.id}:${document.generation}`}
            documentId={document.id}
            workspaceId={workspaceId}
            generation={document.generation}
            documents={documents}
            openDocument={openDocument}
            readOnly={readOnly}
            immersive={immersive}
            setImmersive={(next) => setImmersiveId(next ? document.id : null)}
          />
        )}
        {document.kind === "collection" && <CollectionScreen workspaceId={workspaceId} document={document} readOnly={readOnly} />}
      </Suspense>
    </div>
  );
}

function TitleField({
  workspaceId,
  document,
  readOnly,
  readOnlyRef,
}: {
  workspaceId: string;
  document: DocumentMetadata;
  readOnly: boolean;
  readOnlyRef: { current: boolean };
}) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { notify } = useNotice();
  const client = useQueryClient();
  const update = useMutation(updateDocumentMutation(client, workspaceId));
  const input = useRef<HTMLInputElement>(null);

  const saver = useMemo(
    () =>
      new TitleSaver(document.title, document.version, {
        save: async (title, version) => {
          const answer = await update.mutateAsync({ documentId: document.id, title, version });
          return { title: answer.title, version: answer.version };
        },
        failed: (error) => {
          notify(apiErrorMessage(error, tr("Não foi possível salvar o título.")));
          // The list read again brings the document's current version for the next attempt.
          void client.invalidateQueries({ queryKey: queryKeys.documents(workspaceId), exact: true });
        },
        readOnly: () => readOnlyRef.current,
      }),
    // One saver per document: the field is keyed by the document id.
    [],
  );
  const state = useSyncExternalStore(saver.subscribe, () => saver.snapshot);

  useEffect(() => {
    saver.sync(document.title, document.version);
  }, [saver, document.title, document.version]);
  useEffect(() => () => saver.leave(), [saver]);

  useWindowEvent("vindra:focus-title", () => {
    input.current?.focus();
    input.current?.select();
  });

  return (
    <input
      ref={input}
      data-title-field=""
      aria-label={tr("Título do documento")}
      placeholder={t("common.untitled")}
      readOnly={readOnly}
      maxLength={DOCUMENT_TITLE_MAX}
      value={state.value}
      onChange={(event) => saver.type(event.currentTarget.value)}
      onBlur={() => saver.commit()}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          event.currentTarget.blur();
          // Typing goes on in the page's text, where the page takes it.
          dispatchWindowEvent("vindra:focus-page-start");
        }
      }}
      className="w-full bg-transparent text-3xl font-bold tracking-tight outline-none placeholder:text-muted-foreground/60"
    />
  );
}
