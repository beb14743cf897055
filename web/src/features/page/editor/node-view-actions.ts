import type { ReactNodeViewProps } from "@tiptap/react";
import { useCallback, useMemo } from "react";
import { UI_EVENT } from "./meta";

export interface NodeViewActions {
  /** Sets attributes of the node as one undoable change of the user's; nothing while the page is read-only. */
  update: (change: Record<string, unknown>) => void;
  /** Deletes the node and gives the editor its focus back. */
  remove: () => void;
}

/** The two writes a React node view makes to its own node. */
export function useNodeViewActions({ editor, getPos }: Pick<ReactNodeViewProps, "editor" | "getPos">): NodeViewActions {
  const update = useCallback(
    (change: Record<string, unknown>) => {
      const pos = getPos();
      if (typeof pos !== "number" || !editor.isEditable) return;
      const tr = editor.state.tr;
      for (const [name, value] of Object.entries(change)) tr.setNodeAttribute(pos, name, value);
      editor.view.dispatch(tr.setMeta(UI_EVENT, "node-view"));
    },
    [editor, getPos],
  );
  const remove = useCallback(() => {
    const pos = getPos();
    if (typeof pos !== "number" || !editor.isEditable) return;
    const current = editor.state.doc.nodeAt(pos);
    if (current === null) return;
    editor.view.dispatch(editor.state.tr.delete(pos, pos + current.nodeSize).setMeta(UI_EVENT, "node-view"));
    editor.commands.focus();
  }, [editor, getPos]);
  return useMemo(() => ({ update, remove }), [update, remove]);
}
