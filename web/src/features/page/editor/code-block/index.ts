import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { PageCodeBlock, readLanguage } from "../../model";
import { decorateAll, updateBlockDecorations } from "../highlights";
import { highlightRuns } from "./lowlight";
import { CodeBlockView } from "./view";

/*
 * The code block with syntax colours. Only the code blocks a change touched are highlighted again; the
 * library's own plugin would highlight every code block of the page on each key typed in one.
 */

const highlightKey = new PluginKey<DecorationSet>("vindraCodeHighlight");

function decorateCode(block: PMNode, pos: number, into: Decoration[]): void {
  const visit = (node: PMNode, at: number) => {
    if (node.type.name !== "codeBlock") return !node.isTextblock;
    let from = at + 1;
    for (const run of highlightRuns(node.textContent, readLanguage(node.attrs.language))) {
      if (run.className !== "" && run.length > 0) into.push(Decoration.inline(from, from + run.length, { class: run.className }));
      from += run.length;
    }
    return false;
  };
  if (visit(block, pos)) block.descendants((node, at) => visit(node, pos + 1 + at));
}

export const PageCodeBlockWithHighlight = PageCodeBlock.extend({
  addNodeView() {
    return (props) => new CodeBlockView(props);
  },

  addProseMirrorPlugins() {
    return [
      ...(this.parent?.() ?? []),
      new Plugin<DecorationSet>({
        key: highlightKey,
        state: {
          init: (_, state) => decorateAll(state.doc, decorateCode),
          apply: (tr, value, oldState) => (tr.docChanged ? updateBlockDecorations(value, tr, oldState.doc, decorateCode) : value),
        },
        props: { decorations: (state) => highlightKey.getState(state) },
      }),
    ];
  },
});
