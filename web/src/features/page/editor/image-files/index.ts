import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { MAX_BATCH_IMAGES } from "../../outside";
import { imageFilesOf } from "./batch";

export interface ImageFilesOptions {
  /** Takes the pasted or dropped image files, with the drop position (none: the caret). */
  insert: ((files: File[], position: number | null) => void) | null;
}

/** Pasted and dropped image files go to the page's image insertion instead of the browser's default. */
export const VindraImageFiles = Extension.create<ImageFilesOptions>({
  name: "vindraImageFiles",

  addOptions() {
    return { insert: null };
  },

  addProseMirrorPlugins() {
    const insert = this.options.insert;
    if (insert === null) return [];
    return [
      new Plugin({
        key: new PluginKey("vindraImageFiles"),
        props: {
          handlePaste: (view, event) => {
            if (!view.editable) return false;
            const files = imageFilesOf(Array.from(event.clipboardData?.files ?? []), MAX_BATCH_IMAGES);
            if (files.length === 0) return false;
            event.preventDefault();
            insert(files, null);
            return true;
          },
          handleDrop: (view, event) => {
            if (!view.editable) return false;
            const files = imageFilesOf(Array.from(event.dataTransfer?.files ?? []), MAX_BATCH_IMAGES);
            if (files.length === 0) return false;
            event.preventDefault();
            insert(files, view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? null);
            return true;
          },
        },
      }),
    ];
  },
});
