import { useMutation, useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useState } from "react";
import { cacheEffects } from "../../api/cache-effects";
import { apiErrorMessage } from "../../api/client/messages";
import { apiRequest } from "../../api/client/request";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import { resources } from "../../api/resources";
import { createDocumentMutation } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { useTranslate } from "../../i18n/locale-context";
import { writeLastDocument } from "./memory";

const TITLES: Record<DocumentKind, string> = { page: "Nova página", board: "Novo quadro", collection: "Nova coleção" };

/**
 * Creating a first document at the root from the start and overview pages, then opening it; the start page
 * also remembers it as the workspace's last document. One creation at a time.
 */
export function useCreateDocument(workspaceId: string, options: { remember: boolean }) {
  const client = useQueryClient();
  const navigate = useNavigate();
  const { notify } = useNotice();
  const tr = useTranslate();
  const createDocument = useMutation(createDocumentMutation(client, workspaceId));
  const [creating, setCreating] = useState<DocumentKind | null>(null);

  const create = async (kind: DocumentKind) => {
    if (creating !== null) return;
    setCreating(kind);
    try {
      const created =
        kind === "collection"
          ? await apiRequest<DocumentMetadata>(resources.collections(workspaceId), {
              method: "POST",
              body: { title: TITLES.collection, parentId: null },
            }).then(async (document) => {
              await cacheEffects.collectionCreated(client, workspaceId, document);
              return document;
            })
          : await createDocument.mutateAsync({ kind, title: TITLES[kind], parentId: null });
      if (options.remember) writeLastDocument(workspaceId, created.id);
      void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: created.id } });
    } catch (error) {
      notify(apiErrorMessage(error, tr("Não foi possível criar o documento.")));
    } finally {
      setCreating(null);
    }
  };

  return { create, creating };
}
