import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { MENTION_PATTERN } from "../../outside";
import { decorateAll, updateBlockDecorations } from "../highlights";

/** Shows every mention token of the text as a badge: the token's own characters hidden, "@name" drawn. */

export const mentionHighlightsKey = new PluginKey<DecorationSet>("vindraMentionHighlights");

function decorateMentions(block: PMNode, pos: number, into: Decoration[]): void {
  const visit = (node: PMNode, at: number) => {
    if (!node.isText || !node.text!.includes("@[")) return;
    for (const match of node.text!.matchAll(new RegExp(MENTION_PATTERN.source, "gi"))) {
      const from = at + match.index;
      into.push(
        Decoration.inline(from, from + match[0].length, {
          class: "mention-badge",
          "data-mention-name": `@${match[1]!.replace(/\s+/g, " ").trim()}`,
        }),
      );
    }
  };
  if (block.isText) visit(block, pos);
  else block.descendants((node, at) => visit(node, pos + 1 + at));
}

export const VindraMentionHighlights = Extension.create({
  name: "vindraMentionHighlights",

  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: mentionHighlightsKey,
        state: {
          init: (_, state) => decorateAll(state.doc, decorateMentions),
          apply: (tr, value, oldState) =>
            tr.docChanged ? updateBlockDecorations(value, tr, oldState.doc, decorateMentions) : value,
        },
        props: { decorations: (state) => mentionHighlightsKey.getState(state) },
      }),
    ];
  },
});
