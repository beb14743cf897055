import { useMutation, useQueryClient } from "@tanstack/react-query";
import type { Editor, JSONContent } from "@tiptap/core";
import { Suspense, useCallback, useMemo, useRef, useState } from "react";
import { apiErrorMessage, createDocumentMutation, useTranslate, type DocumentMetadata } from "../../outside";
import { insertAtom } from "../page-picker/flows";
import type { EmbeddedCollection } from "./embedded-collection";

const NEW_COLLECTION_TITLE = "Nova coleção";

const collectionNode = (collectionId: string, viewId: string | null, title: string): JSONContent => ({
  type: "collectionView",
  attrs: { collectionId, viewId, title },
});

interface CollectionEmbedFlowsOptions {
  workspaceId: string;
  page: DocumentMetadata;
  embed: EmbeddedCollection | undefined;
  notify: (message: string, tone?: "error" | "info") => void;
}

/**
 * The insertion flows of the collection view block: a new collection under the page, embedded at once, and the
 * chooser of an existing collection's view. Neither is offered until the host hands in the block.
 */
export function useCollectionEmbedFlows({ workspaceId, page, embed, notify }: CollectionEmbedFlowsOptions) {
  const tr = useTranslate();
  const client = useQueryClient();
  const create = useMutation(createDocumentMutation(client, workspaceId));
  const latest = useRef({ notify, tr, create: create.mutateAsync, page });
  latest.current = { notify, tr, create: create.mutateAsync, page };
  const busy = useRef(false);
  const [chooser, setChooser] = useState<{ editor: Editor; position: number } | null>(null);

  const createCollectionEmbed = useCallback(async (editor: Editor, position?: number) => {
    if (busy.current) return;
    busy.current = true;
    const { tr: translate, page: parent } = latest.current;
    try {
      const collection = await latest.current.create({
        title: NEW_COLLECTION_TITLE,
        kind: "collection",
        parentId: parent.id,
        visibility: parent.visibility,
      });
      if (editor.isDestroyed) return;
      insertAtom(editor, collectionNode(collection.id, null, collection.title || NEW_COLLECTION_TITLE), position ?? null);
      latest.current.notify(translate("Coleção criada e incorporada nesta página."), "info");
    } catch (error) {
      latest.current.notify(apiErrorMessage(error, translate("Não foi possível criar a coleção.")), "error");
    } finally {
      busy.current = false;
    }
  }, []);

  const offered = embed !== undefined;
  const flows = useMemo(
    () =>
      offered
        ? {
            createCollectionEmbed: (editor: Editor, position?: number) => void createCollectionEmbed(editor, position),
            openCollectionEmbedChooser: (editor: Editor) => setChooser({ editor, position: editor.state.selection.from }),
          }
        : {},
    [offered, createCollectionEmbed],
  );

  const Chooser = embed?.Chooser;
  const element =
    Chooser === undefined || chooser === null ? null : (
      <Suspense fallback={null}>
        <Chooser
          workspaceId={workspaceId}
          open
          onOpenChange={(open) => {
            if (open) return;
            setChooser(null);
            if (!chooser.editor.isDestroyed) chooser.editor.commands.focus();
          }}
          onPick={(collection, view) => {
            setChooser(null);
            if (chooser.editor.isDestroyed) return;
            insertAtom(chooser.editor, collectionNode(collection.id, view.id, collection.title), chooser.position);
          }}
        />
      </Suspense>
    );
  return { flows, element };
}
