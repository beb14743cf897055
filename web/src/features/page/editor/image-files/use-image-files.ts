import type { Editor } from "@tiptap/core";
import { useCallback, useMemo, useRef } from "react";
import { altFromFileName, isApiRequestError, isMediaError, prepareImageFile, uploadImage, useTranslate } from "../../outside";
import { ExternalStore } from "../store";
import { prepareImageBatch } from "./batch";
import type { ImageBatchProgress } from "./pill";

/**
 * The page's insertion of pasted and dropped images: prepared, uploaded, then inserted together at the drop
 * position or the caret. A failure inserts nothing and shows its message.
 */
export function useImageFileInsertion(workspaceId: string, documentId: string, notify: (message: string) => void) {
  const tr = useTranslate();
  const progress = useMemo(() => new ExternalStore<ImageBatchProgress>(null), []);
  const editorRef = useRef<Editor | null>(null);
  const insert = useCallback(
    (files: File[], position: number | null) => {
      const editor = editorRef.current;
      if (!editor || editor.isDestroyed || !editor.isEditable) return;
      prepareImageBatch(files, {
        prepare: prepareImageFile,
        upload: (src) => uploadImage(workspaceId, src, documentId),
        altOf: altFromFileName,
        progress: (step) => progress.set(step),
      }).then(
        (nodes) => {
          if (editor.isDestroyed) return;
          const size = editor.state.doc.content.size;
          const at = position === null ? editor.state.selection.from : Math.min(position, size);
          editor
            .chain()
            .focus()
            .insertContentAt(
              at,
              nodes.map((attrs) => ({ type: "image", attrs })),
            )
            .scrollIntoView()
            .run();
        },
        (error: unknown) =>
          notify(
            isMediaError(error)
              ? tr(error.message)
              : isApiRequestError(error)
                ? error.message
                : tr("Não foi possível enviar a imagem."),
          ),
      );
    },
    [workspaceId, documentId, notify, progress, tr],
  );
  return { insert, progress, editorRef };
}
