import { useMutation, useQueryClient } from "@tanstack/react-query";
import type { Editor, JSONContent } from "@tiptap/core";
import { useCallback, useMemo, useRef, useState } from "react";
import { BOARD_EMBED_HEIGHT } from "../../model";
import { apiErrorMessage, createDocumentMutation, useTranslate, type DocumentMetadata } from "../../outside";
import { UI_EVENT } from "../meta";
import { PagePicker } from "./picker";
import { pickerCandidates, type PagePickerKind } from "./rules";

const NEW_BOARD_TITLE = "Novo quadro";
/** How often, and for how long, a new board is looked for in the workspace's list before it is embedded anyway. */
const LIST_POLL_MS = 50;
const LIST_PATIENCE_MS = 1_000;

interface PagePickerFlowsOptions {
  workspaceId: string;
  pageId: string;
  documents: readonly DocumentMetadata[];
  notify: (message: string, tone?: "error" | "info") => void;
}

const embedNode = (board: DocumentMetadata, fallbackTitle: string): JSONContent => ({
  type: "boardEmbed",
  attrs: {
    boardId: board.id,
    boardTitle: board.title || fallbackTitle,
    frameId: null,
    height: BOARD_EMBED_HEIGHT.default,
    mode: "edit",
  },
});

/** Puts an atom block at a remembered position (kept inside the document) or at the selection. */
export function insertAtom(editor: Editor, content: JSONContent, position: number | null): void {
  const at = position === null ? editor.state.selection.from : Math.min(position, editor.state.doc.content.size);
  editor.chain().focus().setMeta(UI_EVENT, "insertAtomBlock").insertContentAt(at, content).run();
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * The insertion flows of the blocks that point at other documents: the picker in its reference and board
 * forms, and a new board created under the page and embedded at once.
 */
export function usePagePickerFlows({ workspaceId, pageId, documents, notify }: PagePickerFlowsOptions) {
  const tr = useTranslate();
  const client = useQueryClient();
  const create = useMutation(createDocumentMutation(client, workspaceId));
  const latest = useRef({ documents, notify, tr, create: create.mutateAsync });
  latest.current = { documents, notify, tr, create: create.mutateAsync };
  const [picker, setPicker] = useState<{ kind: PagePickerKind; editor: Editor; position: number } | null>(null);
  const [creating, setCreating] = useState(false);
  const busy = useRef(false);

  const openPicker = useCallback((kind: PagePickerKind, editor: Editor) => {
    setPicker({ kind, editor, position: editor.state.selection.from });
  }, []);

  const createBoardEmbed = useCallback(
    async (editor: Editor, position?: number): Promise<boolean> => {
      if (busy.current) return false;
      busy.current = true;
      setCreating(true);
      const { tr: translate } = latest.current;
      try {
        const board = await latest.current.create({ title: NEW_BOARD_TITLE, kind: "board", parentId: pageId });
        // The embed looks its board up in the list; give the list a moment to bring the new one.
        const listed = () => latest.current.documents.some((document) => document.id === board.id);
        for (let waited = 0; !listed() && waited < LIST_PATIENCE_MS; waited += LIST_POLL_MS) await sleep(LIST_POLL_MS);
        if (editor.isDestroyed) return false;
        insertAtom(editor, embedNode(board, NEW_BOARD_TITLE), position ?? null);
        latest.current.notify(translate("Quadro criado dentro desta página."), "info");
        return true;
      } catch (error) {
        latest.current.notify(apiErrorMessage(error, translate("Não foi possível criar o quadro.")), "error");
        return false;
      } finally {
        busy.current = false;
        setCreating(false);
      }
    },
    [pageId],
  );

  const flows = useMemo(
    () => ({
      openReferencePicker: (editor: Editor) => openPicker("reference", editor),
      openBoardPicker: (editor: Editor) => openPicker("board", editor),
      createBoardEmbed: (editor: Editor, position?: number) => void createBoardEmbed(editor, position),
    }),
    [openPicker, createBoardEmbed],
  );

  const close = () => {
    setPicker(null);
    if (picker !== null && !picker.editor.isDestroyed) picker.editor.commands.focus();
  };
  const element =
    picker === null ? null : (
      <PagePicker
        kind={picker.kind}
        candidates={pickerCandidates(documents, pageId, picker.kind)}
        onClose={close}
        onPick={(document) => {
          setPicker(null);
          if (picker.editor.isDestroyed) return;
          const node =
            picker.kind === "board"
              ? embedNode(document, "Quadro")
              : { type: "documentReference", attrs: { targetId: document.id } };
          insertAtom(picker.editor, node, picker.position);
        }}
        {...(picker.kind === "board"
          ? {
              create: {
                busy: creating,
                run: () =>
                  void createBoardEmbed(picker.editor, picker.position).then((created) => {
                    if (created) setPicker(null);
                  }),
              },
            }
          : {})}
      />
    );
  return { flows, element };
}
