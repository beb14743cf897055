import { Extension, isNodeEmpty } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

/*
 * The hint shown in the empty block holding the caret while the page is editable (`is-empty`, with
 * `is-editor-empty` on an empty page). Whether the page is empty is asked only when the caret's block is, and
 * no block after the first holding anything is looked into: the library's placeholder looked at every block of
 * the page at each drawing.
 */

interface PlaceholderOptions {
  placeholder: () => string;
}

export const VindraPlaceholder = Extension.create<PlaceholderOptions>({
  name: "vindraPlaceholder",

  addOptions() {
    return { placeholder: () => "" };
  },

  addProseMirrorPlugins() {
    const { editor, options } = this;
    return [
      new Plugin({
        key: new PluginKey("vindraPlaceholder"),
        props: {
          decorations: ({ doc, selection }) => {
            if (!editor.isEditable) return null;
            const { anchor } = selection;
            const resolved = doc.resolve(anchor);
            // With the whole page selected the anchor is between blocks: the block after it takes the hint.
            const block = resolved.depth > 0 ? resolved.node(1) : resolved.nodeAfter;
            const start = resolved.depth > 0 ? resolved.before(1) : anchor;
            if (!block?.isTextblock || !isNodeEmpty(block)) return null;
            return DecorationSet.create(doc, [
              Decoration.node(start, start + block.nodeSize, {
                class: isNodeEmpty(doc) ? "is-empty is-editor-empty" : "is-empty",
                "data-placeholder": options.placeholder(),
              }),
            ]);
          },
        },
      }),
    ];
  },
});
