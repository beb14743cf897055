import type { Editor } from "@tiptap/core";
import { useSyncExternalStore } from "react";

type Listener = () => void;

/** Per editor, the views that follow its editable flag, told only when it changes. */
const followers = new WeakMap<Editor, Set<Listener>>();

function follow(editor: Editor, listener: Listener): () => void {
  let listeners = followers.get(editor);
  if (listeners === undefined) {
    const set = new Set<Listener>();
    listeners = set;
    followers.set(editor, set);
    let editable = editor.isEditable;
    // One check per change of the editor, however many views follow it.
    const check = () => {
      if (editor.isEditable === editable) return;
      editable = editor.isEditable;
      for (const each of [...set]) each();
    };
    editor.on("transaction", check);
    editor.on("update", check);
    editor.on("destroy", () => {
      editor.off("transaction", check);
      editor.off("update", check);
      followers.delete(editor);
    });
  }
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The editor's editable flag, read again whenever the editor changes or is updated. */
export function useEditorEditable(editor: Editor): boolean {
  return useSyncExternalStore(
    (listener) => follow(editor, listener),
    () => editor.isEditable,
  );
}
