import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration } from "@tiptap/pm/view";
import { COMMENT_HIGHLIGHT_TYPES } from "../../model";
import { decorateDrawn, updateDrawnDecorations, type DrawnDecorations } from "../highlights";

/** Marks the blocks the open comments point at with `vd-block-commented`; the comments panel sets the ids. */

interface CommentHighlightState {
  ids: ReadonlySet<string>;
  marks: DrawnDecorations | null;
}

export const commentHighlightsKey = new PluginKey<CommentHighlightState>("vindraCommentHighlights");
const TYPES: ReadonlySet<string> = new Set(COMMENT_HIGHLIGHT_TYPES);

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    vindraCommentHighlights: {
      /** The blocks of the unresolved comments; an empty list clears the marks. */
      setCommentedBlocks: (ids: readonly string[]) => ReturnType;
    };
  }
}

function decorator(ids: ReadonlySet<string>) {
  return (block: PMNode, pos: number, into: Decoration[]) => {
    const visit = (node: PMNode, at: number) => {
      if (TYPES.has(node.type.name) && typeof node.attrs.blockId === "string" && ids.has(node.attrs.blockId)) {
        into.push(Decoration.node(at, at + node.nodeSize, { class: "vd-block-commented" }));
      }
    };
    visit(block, pos);
    if (!block.isTextblock) block.descendants((node, at) => (visit(node, pos + 1 + at), !node.isTextblock));
  };
}

export const VindraCommentHighlights = Extension.create({
  name: "vindraCommentHighlights",

  addCommands() {
    return {
      setCommentedBlocks:
        (ids) =>
        ({ tr, dispatch }) => {
          dispatch?.(tr.setMeta(commentHighlightsKey, new Set(ids)).setMeta("addToHistory", false));
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<CommentHighlightState>({
        key: commentHighlightsKey,
        state: {
          init: () => ({ ids: new Set(), marks: null }),
          apply(tr, value, oldState, newState) {
            const ids = tr.getMeta(commentHighlightsKey) as ReadonlySet<string> | undefined;
            if (ids !== undefined) return { ids, marks: ids.size === 0 ? null : decorateDrawn(newState, decorator(ids)) };
            if (value.marks === null) return value;
            const marks = updateDrawnDecorations(value.marks, tr, oldState, newState, decorator(value.ids));
            return marks === value.marks ? value : { ids: value.ids, marks };
          },
        },
        props: { decorations: (state) => commentHighlightsKey.getState(state)?.marks?.decorations },
      }),
    ];
  },
});
