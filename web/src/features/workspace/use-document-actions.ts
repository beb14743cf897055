import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useCallback, useRef, useState } from "react";
import { cacheEffects } from "../../api/cache-effects";
import { publicWebOrigin } from "../../api/client/config";
import { apiErrorMessage } from "../../api/client/messages";
import { apiRequest } from "../../api/client/request";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import { resources } from "../../api/resources";
import {
  createDocumentMutation,
  deleteDocumentMutation,
  duplicateDocumentMutation,
  updateDocumentMutation,
} from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useTranslate } from "../../i18n/locale-context";
import {
  canMove,
  findDocument,
  hasListedChildren,
  sectionVisibility,
  visibilityChange,
  type Position,
  type Section,
} from "@vindra/contract/hierarchy";

export interface PendingRemoval {
  documentId: string;
  title: string;
  /** The version when the question was asked; the removal is sent with it. */
  version: number;
  busy: boolean;
}

export interface DocumentActionsInput {
  workspaceId: string;
  documents: readonly DocumentMetadata[];
  canEdit: boolean;
  /** The document on screen, if any. */
  currentDocumentId: string | null;
}

/** The address of a document as people outside this program open it. */
export function documentLink(workspaceId: string, documentId: string): string {
  return `${publicWebOrigin}/w/${encodeURIComponent(workspaceId)}/d/${encodeURIComponent(documentId)}`;
}

/** The document commands of one workspace shell: the sidebar, the tree, the header and window events use them. */
export function useDocumentActions({ workspaceId, documents, canEdit, currentDocumentId }: DocumentActionsInput) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const { notify } = useNotice();
  const tr = useTranslate();
  const [removal, setRemoval] = useState<PendingRemoval | null>(null);

  const createDocument = useMutation(createDocumentMutation(client, workspaceId));
  const duplicateDocument = useMutation(duplicateDocumentMutation(client, workspaceId));
  const updateDocument = useMutation(updateDocumentMutation(client, workspaceId));
  const deleteDocument = useMutation(deleteDocumentMutation(client, workspaceId));

  const latest = useRef({ documents, canEdit, currentDocumentId });
  latest.current = { documents, canEdit, currentDocumentId };

  const openDocument = useCallback(
    (documentId: string) => navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId } }),
    [navigate, workspaceId],
  );

  const create = useCallback(
    async (kind: DocumentKind, parentId: string | null = null, section?: Section) => {
      if (!latest.current.canEdit) return;
      const visibility = section === undefined ? {} : { visibility: sectionVisibility(section) };
      try {
        const created =
          kind === "collection"
            ? await apiRequest<DocumentMetadata>(resources.collections(workspaceId), {
                method: "POST",
                body: { title: "Nova coleção", parentId, ...visibility },
              }).then(async (document) => {
                await cacheEffects.collectionCreated(client, workspaceId, document);
                return document;
              })
            : await createDocument.mutateAsync({
                kind,
                title: kind === "page" ? "Nova página" : "Novo quadro",
                parentId,
                ...visibility,
              });
        void openDocument(created.id);
      } catch (error) {
        notify(apiErrorMessage(error, tr("Não foi possível criar o documento.")));
      }
    },
    [client, createDocument, notify, openDocument, tr, workspaceId],
  );

  const duplicate = useCallback(
    async (documentId: string) => {
      const document = findDocument(latest.current.documents, documentId);
      if (!document || document.kind === "collection" || !latest.current.canEdit) return;
      try {
        const copy = await duplicateDocument.mutateAsync({ documentId });
        void openDocument(copy.id);
        notify(tr("Cópia criada com o conteúdo do documento."), "success");
      } catch (error) {
        notify(apiErrorMessage(error, tr("Não foi possível duplicar o documento.")));
      }
    },
    [duplicateDocument, notify, openDocument, tr],
  );

  const rename = useCallback(
    async (documentId: string, title: string) => {
      const document = findDocument(latest.current.documents, documentId);
      if (!document || document.title === title || !latest.current.canEdit) return;
      try {
        await updateDocument.mutateAsync({ documentId, title, version: document.version });
      } catch (error) {
        notify(apiErrorMessage(error, tr("Não foi possível renomear o documento.")));
      }
    },
    [notify, tr, updateDocument],
  );

  /* Moves of one document go out one after another: each is sent with the version the previous answer
     brought, so two quick moves are not refused as a conflict. */
  const movesInFlight = useRef(new Map<string, Promise<number | null>>());

  const move = useCallback(
    async (documentId: string, parentId: string | null, position: Position | null, section?: Section) => {
      const { documents: list, canEdit: editing } = latest.current;
      const document = findDocument(list, documentId);
      if (!document || !editing || !canMove(list, documentId, parentId)) return;
      const previous = movesInFlight.current.get(documentId);
      const sent = (async () => {
        const answered = previous ? await previous : null;
        const version = answered ?? findDocument(latest.current.documents, documentId)?.version ?? document.version;
        try {
          const saved = await updateDocument.mutateAsync({
            documentId,
            parentId,
            version,
            ...(position ?? {}),
            ...(visibilityChange(document, section) ?? {}),
          });
          return saved.version;
        } catch (error) {
          notify(apiErrorMessage(error, tr("Não foi possível mover o documento.")));
          return null;
        }
      })();
      movesInFlight.current.set(documentId, sent);
      await sent;
      if (movesInFlight.current.get(documentId) === sent) movesInFlight.current.delete(documentId);
    },
    [notify, tr, updateDocument],
  );

  const remove = useCallback(
    (documentId: string) => {
      const { documents: list, canEdit: editing } = latest.current;
      const document = findDocument(list, documentId);
      if (!document || !editing) return;
      if (hasListedChildren(list, documentId)) {
        notify(tr("Mova os documentos dentro deste item antes de excluí-lo."), "error");
        return;
      }
      setRemoval({ documentId, title: document.title, version: document.version, busy: false });
    },
    [notify, tr],
  );

  const confirmRemoval = useCallback(async () => {
    if (!removal || removal.busy) return;
    setRemoval({ ...removal, busy: true });
    try {
      await deleteDocument.mutateAsync({ documentId: removal.documentId, version: removal.version });
      setRemoval(null);
      if (latest.current.currentDocumentId === removal.documentId) {
        void navigate({ to: "/w/$workspaceId", params: { workspaceId } });
      }
    } catch (error) {
      setRemoval((current) => (current ? { ...current, busy: false } : current));
      notify(apiErrorMessage(error, tr("Não foi possível excluir o documento.")));
    }
  }, [deleteDocument, navigate, notify, removal, tr, workspaceId]);

  const cancelRemoval = useCallback(() => setRemoval((current) => (current?.busy ? current : null)), []);

  const copyLink = useCallback(
    async (documentId: string) => {
      try {
        if (!navigator.clipboard) throw new Error("no clipboard");
        await navigator.clipboard.writeText(documentLink(workspaceId, documentId));
        notify(tr("Link do documento copiado."), "success");
      } catch {
        notify(tr("Não foi possível copiar o link. Use a barra de endereço do navegador."));
      }
    },
    [notify, tr, workspaceId],
  );

  return { create, duplicate, rename, move, remove, removal, confirmRemoval, cancelRemoval, copyLink, openDocument };
}

export type DocumentActionsApi = ReturnType<typeof useDocumentActions>;
