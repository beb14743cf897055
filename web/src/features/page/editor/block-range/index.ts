import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";

/** A run of whole top-level blocks chosen through the block handles, marked with `vd-block-range`. */

export interface BlockRange {
  from: number;
  to: number;
}

export const blockRangeKey = new PluginKey<BlockRange | null>("vindraBlockRange");

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    vindraBlockRange: {
      /** The range between two positions (at least one position long), or none. */
      setBlockRange: (ends: { a: number; b: number } | null) => ReturnType;
    };
  }
}

export function rangeBetween(size: number, a: number, b: number): BlockRange {
  const from = Math.max(0, Math.min(a, b, size));
  return { from, to: Math.min(size, Math.max(a, b, from + 1)) };
}

export const VindraBlockRange = Extension.create({
  name: "vindraBlockRange",

  addCommands() {
    return {
      setBlockRange:
        (ends) =>
        ({ tr, dispatch }) => {
          const range = ends === null ? null : rangeBetween(tr.doc.content.size, ends.a, ends.b);
          if (range) tr.scrollIntoView();
          dispatch?.(tr.setMeta(blockRangeKey, range));
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<BlockRange | null>({
        key: blockRangeKey,
        state: {
          init: () => null,
          apply(tr, value) {
            const asked = tr.getMeta(blockRangeKey) as BlockRange | null | undefined;
            if (asked !== undefined) return asked;
            return tr.docChanged ? null : value;
          },
        },
        props: {
          decorations(state: EditorState) {
            const range = blockRangeKey.getState(state);
            if (!range) return null;
            const decorations: Decoration[] = [];
            let pos = 0;
            for (let index = 0; index < state.doc.childCount && pos < range.to; index += 1) {
              const child = state.doc.child(index);
              if (pos >= range.from && pos + child.nodeSize <= range.to) {
                decorations.push(Decoration.node(pos, pos + child.nodeSize, { class: "vd-block-range" }));
              }
              pos += child.nodeSize;
            }
            return DecorationSet.create(state.doc, decorations);
          },
        },
      }),
    ];
  },
});
