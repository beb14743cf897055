import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { HOVERED_BLOCK_TYPES } from "../../model";

/**
 * The mark of the structured block the block handle stands beside (`vd-block-hovered`). A decoration, not a
 * class set on the element: the editor would redraw a node whose element changed under it.
 */

export const blockHoverKey = new PluginKey<number | null>("vindraBlockHover");

export const VindraBlockHover = Extension.create({
  name: "vindraBlockHover",

  addProseMirrorPlugins() {
    return [
      new Plugin<number | null>({
        key: blockHoverKey,
        state: {
          init: () => null,
          apply(tr, value) {
            const asked = tr.getMeta(blockHoverKey) as number | null | undefined;
            if (asked !== undefined) return asked;
            return value === null || !tr.docChanged ? value : null;
          },
        },
        props: {
          decorations(state) {
            const pos = blockHoverKey.getState(state);
            const node = pos === null || pos === undefined ? null : state.doc.nodeAt(pos);
            if (pos === null || pos === undefined || !node || !HOVERED_BLOCK_TYPES.has(node.type.name)) return null;
            return DecorationSet.create(state.doc, [Decoration.node(pos, pos + node.nodeSize, { class: "vd-block-hovered" })]);
          },
        },
      }),
    ];
  },
});
