import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration } from "@tiptap/pm/view";
import { MENTION_PATTERN } from "../../outside";
import { decorateDrawn, updateDrawnDecorations, type DrawnDecorations } from "../highlights";

/** Shows every mention token of the text as a badge: the token's own characters hidden, "@name" drawn. */

export const mentionHighlightsKey = new PluginKey<DrawnDecorations>("vindraMentionHighlights");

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
      new Plugin<DrawnDecorations>({
        key: mentionHighlightsKey,
        state: {
          init: (_, state) => decorateDrawn(state, decorateMentions),
          apply: (tr, value, oldState, newState) => updateDrawnDecorations(value, tr, oldState, newState, decorateMentions),
        },
        props: { decorations: (state) => mentionHighlightsKey.getState(state)?.decorations },
      }),
    ];
  },
});
