import { Extension } from "@tiptap/core";
import type { Node as PMNode, Slice } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { fitBlock, sliceExcess } from "../../model";
import { PAGE_TREE_EXCESS, PAGE_TREE_LIMITS, tableExceeds, tableGrid, type PageTreeExcess } from "../../outside";
import { SERVER_CONTENT } from "../meta";

/*
 * The limits of the page tree in the editor. A paste or a drop that breaks one is refused with its reason before
 * anything is parsed into the page's view; content from a peer, or a whole document set from elsewhere (a stored
 * page, a restored version, a seed), is fitted before it is drawn; and an edit of the person's own that would
 * nest blocks deeper than the limit is refused.
 */

export interface PageLimitsOptions {
  /** Told a Portuguese text (with its figures) when content was refused or had to be cut. */
  notify: ((text: string, values: readonly number[]) => void) | null;
}

export const PAGE_CONTENT_FITTED =
  "Parte do conteúdo excedia os limites do editor e foi reduzida para que a página continue utilizável.";
const FITTED = "vindra:limits-fitted";
const Y_SYNC = "y-sync$";

/** A change from elsewhere: a peer's, the service's, or the whole document set at once. */
function fromElsewhere(tr: Transaction, before: PMNode): boolean {
  const sync = tr.getMeta(Y_SYNC) as { isChangeOrigin?: boolean } | undefined;
  if (sync?.isChangeOrigin === true || tr.getMeta(SERVER_CONTENT) === true) return true;
  return tr.steps.some((step) => {
    const range = step as unknown as { from?: number; to?: number };
    return range.from === 0 && range.to === before.content.size && before.content.size > 0;
  });
}

/** The top-level blocks of `after` that are not the very blocks of `before`: first index and end. */
function changedBlocks(before: PMNode, after: PMNode): { start: number; end: number } {
  let start = 0;
  while (start < before.childCount && start < after.childCount && before.child(start) === after.child(start)) start += 1;
  let oldEnd = before.childCount;
  let end = after.childCount;
  while (oldEnd > start && end > start && before.child(oldEnd - 1) === after.child(end - 1)) {
    oldEnd -= 1;
    end -= 1;
  }
  return { start, end };
}

const isBoundedSpan = (value: unknown, max: number) =>
  typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= max;

/** The structural limit a block breaks, or null; a text block's inline content is not walked. */
function blockExcess(block: PMNode): PageTreeExcess | null {
  const stack: [PMNode, number][] = [[block, 1]];
  while (stack.length > 0) {
    const [node, depth] = stack.pop()!;
    if (depth > PAGE_TREE_LIMITS.depth) return "depth";
    if (node.isTextblock) {
      if (node.childCount > 0 && depth + 1 > PAGE_TREE_LIMITS.depth) return "depth";
      continue;
    }
    const name = node.type.name;
    if (
      (name === "tableCell" || name === "tableHeader") &&
      (!isBoundedSpan(node.attrs.colspan, PAGE_TREE_LIMITS.colspan) ||
        !isBoundedSpan(node.attrs.rowspan, PAGE_TREE_LIMITS.rowspan))
    ) {
      return "table";
    }
    if (name === "table") {
      const rows: { content: { attrs: Record<string, unknown> }[] }[] = [];
      node.forEach((row) => {
        const cells: { attrs: Record<string, unknown> }[] = [];
        row.forEach((cell) => cells.push({ attrs: cell.attrs }));
        rows.push({ content: cells });
      });
      if (tableExceeds(tableGrid(rows))) return "table";
    }
    node.forEach((child) => stack.push([child, depth + 1]));
  }
  return null;
}

/** The changed blocks that break a limit, each with its position. */
function breakingBlocks(before: PMNode, after: PMNode): { block: PMNode; pos: number; excess: PageTreeExcess }[] {
  const { start, end } = changedBlocks(before, after);
  const found: { block: PMNode; pos: number; excess: PageTreeExcess }[] = [];
  let pos = 0;
  for (let index = 0; index < end; index += 1) {
    const block = after.child(index);
    if (index >= start) {
      const excess = blockExcess(block);
      if (excess !== null) found.push({ block, pos, excess });
    }
    pos += block.nodeSize;
  }
  return found;
}

export const VindraPageLimits = Extension.create<PageLimitsOptions>({
  name: "vindraPageLimits",
  // Ahead of the tables' own plugin, which would mend an oversized table cell by cell before it is fitted.
  priority: 1000,

  addOptions() {
    return { notify: null };
  },

  addProseMirrorPlugins() {
    const notify = (excess: PageTreeExcess) => {
      const { text, values } = PAGE_TREE_EXCESS[excess];
      this.options.notify?.(text, values);
    };
    const refused = (view: EditorView, slice: Slice, at: number, event: Event): boolean => {
      const excess = sliceExcess(slice, view.state.doc.resolve(Math.min(at, view.state.doc.content.size)));
      if (excess === null) return false;
      event.preventDefault();
      notify(excess);
      return true;
    };
    return [
      new Plugin({
        key: new PluginKey("vindraPageLimits"),
        props: {
          handlePaste: (view, event, slice) => refused(view, slice, view.state.selection.from, event),
          handleDrop: (view, event, slice) =>
            refused(view, slice, view.posAtCoords({ left: event.clientX, top: event.clientY })?.pos ?? 0, event),
        },
        filterTransaction: (tr: Transaction, state: EditorState) => {
          if (!tr.docChanged || tr.getMeta(FITTED) || fromElsewhere(tr, state.doc)) return true;
          // A block taken past a limit by the person's own edit: the edit does not happen. A block already past
          // one (which nothing lets in) is left to be edited rather than locked.
          const breaking = breakingBlocks(state.doc, tr.doc);
          if (breaking.length === 0 || breakingBlocks(tr.doc, state.doc).length > 0) return true;
          notify(breaking[0]!.excess);
          return false;
        },
        appendTransaction: (transactions, oldState, newState) => {
          if (!transactions.some((tr) => tr.docChanged && fromElsewhere(tr, oldState.doc))) return null;
          const breaking = breakingBlocks(oldState.doc, newState.doc);
          if (breaking.length === 0) return null;
          const tr = newState.tr;
          // From the last block back, so earlier positions stay as they are.
          for (const { block, pos } of [...breaking].reverse()) {
            const fitted = fitBlock(block);
            if (fitted !== null) tr.replaceWith(pos, pos + block.nodeSize, fitted);
          }
          if (!tr.docChanged) return null;
          this.options.notify?.(PAGE_CONTENT_FITTED, []);
          return tr.setMeta(FITTED, true).setMeta("addToHistory", false);
        },
      }),
    ];
  },
});
