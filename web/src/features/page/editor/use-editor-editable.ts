import type { Editor } from "@tiptap/core";
import { useSyncExternalStore } from "react";

/** The editor's editable flag, read again on every update of the editor. */
export function useEditorEditable(editor: Editor): boolean {
  return useSyncExternalStore(
    (listener) => {
      editor.on("transaction", listener);
      editor.on("update", listener);
      return () => {
        editor.off("transaction", listener);
        editor.off("update", listener);
      };
    },
    () => editor.isEditable,
  );
}
