import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration } from "@tiptap/pm/view";
import { PageCodeBlock, readLanguage } from "../../model";
import { decorateDrawn, updateDrawnDecorations, type DrawnDecorations } from "../highlights";
import type { HighlightRun } from "./grammars";
import { CodeBlockView } from "./view";

/*
 * The code block with syntax colours. A code block is highlighted when first drawn, and again only when a
 * change touches it; the library's own plugin would highlight every code block of the page on each key typed
 * in one. The grammars (the largest library a page would load) come with the first code block an editor
 * draws: until they are here the code shows uncoloured, then every drawn code block is coloured at once.
 */

const highlightKey = new PluginKey<DrawnDecorations>("vindraCodeHighlight");
const GRAMMARS_ARRIVED = "grammars";

type Highlight = (code: string, language: string | null) => HighlightRun[];

let highlight: Highlight | null = null;
let grammars: Promise<void> | null = null;

/** Starts fetching the grammars, once; after a failed fetch the next code block met asks again. */
function requestGrammars(): void {
  grammars ??= import("./grammars").then(
    (module) => {
      highlight = module.highlightRuns;
    },
    () => {
      grammars = null;
    },
  );
}

function decorateCode(block: PMNode, pos: number, into: Decoration[]): void {
  const visit = (node: PMNode, at: number) => {
    if (node.type.name !== "codeBlock") return !node.isTextblock;
    if (highlight === null) {
      requestGrammars();
      return false;
    }
    let from = at + 1;
    for (const run of highlight(node.textContent, readLanguage(node.attrs.language))) {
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
      new Plugin<DrawnDecorations>({
        key: highlightKey,
        state: {
          init: (_, state) => decorateDrawn(state, decorateCode),
          apply: (tr, value, oldState, newState) => {
            if (tr.getMeta(highlightKey) === GRAMMARS_ARRIVED) return decorateDrawn(newState, decorateCode);
            return updateDrawnDecorations(value, tr, oldState, newState, decorateCode);
          },
        },
        props: { decorations: (state) => highlightKey.getState(state)?.decorations },
        // A code block met before the grammars arrived asked for them: the editor is coloured once they come.
        view: (view) => {
          let live = true;
          let waiting = false;
          const wait = () => {
            if (highlight !== null || grammars === null || waiting) return;
            waiting = true;
            void grammars.then(() => {
              waiting = false;
              if (live && highlight !== null) {
                view.dispatch(view.state.tr.setMeta(highlightKey, GRAMMARS_ARRIVED).setMeta("addToHistory", false));
              }
            });
          };
          wait();
          return {
            update: wait,
            destroy: () => {
              live = false;
            },
          };
        },
      }),
    ];
  },
});
