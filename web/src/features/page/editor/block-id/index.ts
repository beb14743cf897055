import type { Editor } from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import {
  blockIdOf,
  BlockIdAttribute,
  carriesBlockId,
  changedSpan,
  countIds,
  newBlockId,
  NodeAttributesStep,
  planRepair,
  type IdCounts,
} from "../../model";
import { MARK_DIRTY, UI_EVENT } from "../meta";

/*
 * Keeps every block's id present and unique. After each batch of changes the blocks of the changed run are
 * checked and repaired in one appended transaction, part of the undo step of the edit it follows (out of the
 * history after any other change). Pasted and dropped copies lose their ids on the way in, so the originals
 * keep theirs.
 */

interface BlockIdState {
  counts: IdCounts;
  /** Ids the repair handed out since the last save: handing one out in a link makes the page dirty. */
  unsaved: ReadonlySet<string>;
}

export const blockIdKey = new PluginKey<BlockIdState>("vindraBlockId");
const REPAIR = "vindraBlockIdRepair";
const SAVED = "vindraBlockIdsSaved";

/** The document each counts map currently describes; a map applied from a forked state is counted afresh. */
const countedDoc = new WeakMap<IdCounts, PMNode>();

function countAll(doc: PMNode): IdCounts {
  const counts: IdCounts = new Map();
  countIds(doc, 0, doc.childCount, counts, 1);
  countedDoc.set(counts, doc);
  return counts;
}

/**
 * The repair for the blocks of `span`, or null when they need none. It goes into the undo history only as part
 * of an edit that does (`recorded`): the new blocks of a person's edit get their ids in the same step, which
 * a history that takes a step's record from its last change (the room's does) would otherwise drop whole.
 */
function repairTransaction(
  state: EditorState,
  span: { start: number; end: number; from: number },
  recorded = false,
): Transaction | null {
  const counts = blockIdKey.getState(state)!.counts;
  const assignments = planRepair(state.doc, span, counts, newBlockId);
  if (assignments.length === 0) return null;
  const tr = state.tr.step(
    new NodeAttributesStep(
      "blockId",
      assignments.map(({ pos, id }) => ({ pos, value: id })),
    ),
  );
  return tr.setMeta("addToHistory", recorded).setMeta(
    REPAIR,
    assignments.map((assignment) => assignment.id),
  );
}

function stripIds(fragment: Fragment): Fragment {
  const children: PMNode[] = [];
  fragment.forEach((child) => {
    if (child.isText) children.push(child);
    else {
      const attrs = carriesBlockId(child.type.name) ? { ...child.attrs, blockId: null } : child.attrs;
      children.push(child.type.create(attrs, stripIds(child.content), child.marks));
    }
  });
  return Fragment.fromArray(children);
}

export const VindraBlockId = BlockIdAttribute.extend({
  onCreate() {
    // The first content of the editor never went through a transaction: repair it once.
    const { state, view } = this.editor;
    const tr = repairTransaction(state, { start: 0, end: state.doc.childCount, from: 0 });
    if (tr) view.dispatch(tr);
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<BlockIdState>({
        key: blockIdKey,
        state: {
          init: (_, state) => ({ counts: countAll(state.doc), unsaved: new Set() }),
          apply(tr, value, oldState, newState) {
            let { counts, unsaved } = value;
            if (tr.getMeta(SAVED)) unsaved = new Set();
            const repaired = tr.getMeta(REPAIR) as string[] | undefined;
            if (repaired) unsaved = new Set([...unsaved, ...repaired]);
            if (!tr.docChanged) return unsaved === value.unsaved ? value : { counts, unsaved };
            if (countedDoc.get(counts) !== oldState.doc) counts = countAll(oldState.doc);
            const span = changedSpan([tr], oldState.doc, newState.doc);
            if (span) {
              countIds(oldState.doc, span.start, span.oldEnd, counts, -1);
              countIds(newState.doc, span.start, span.newEnd, counts, 1);
            }
            countedDoc.set(counts, newState.doc);
            return { counts, unsaved };
          },
        },
        appendTransaction(transactions, oldState, newState) {
          if (!transactions.some((tr) => tr.docChanged) || transactions.every((tr) => tr.getMeta(REPAIR))) return null;
          const span = changedSpan(transactions, oldState.doc, newState.doc);
          if (!span) return null;
          const recorded = transactions.some((tr) => tr.docChanged && tr.getMeta("addToHistory") !== false);
          return repairTransaction(newState, { start: span.start, end: span.newEnd, from: span.from }, recorded);
        },
        props: {
          transformPasted(slice, view) {
            // A block moved by dragging within the page is the same block: it keeps its id.
            if (view.dragging?.move && view.dragging.slice === slice) return slice;
            return new Slice(stripIds(slice.content), slice.openStart, slice.openEnd);
          },
        },
      }),
    ];
  },
});

/** The id of the block-id node at `pos`, given one (out of the undo history) when it has none. */
export function ensureBlockIdAt(editor: Editor, pos: number): string | null {
  const node = editor.state.doc.nodeAt(pos);
  if (!node || !carriesBlockId(node.type.name)) return null;
  const existing = blockIdOf(node);
  if (existing !== null) {
    // An id from the repair on load is not stored yet: handing it out makes the page worth saving.
    if (blockIdKey.getState(editor.state)?.unsaved.has(existing)) {
      editor.view.dispatch(
        editor.state.tr.setMeta(UI_EVENT, "block-link").setMeta(MARK_DIRTY, true).setMeta("addToHistory", false),
      );
    }
    return existing;
  }
  const id = newBlockId();
  editor.view.dispatch(
    editor.state.tr.setNodeAttribute(pos, "blockId", id).setMeta("addToHistory", false).setMeta(UI_EVENT, "block-link"),
  );
  return id;
}

/** The innermost block of the selection start that carries ids (a selected atom counts), with its id ensured. */
export function ensureBlockIdAtSelection(editor: Editor): string | null {
  const { selection } = editor.state;
  const selected = (selection as { node?: PMNode }).node;
  if (selected && carriesBlockId(selected.type.name)) return ensureBlockIdAt(editor, selection.from);
  const { $from } = selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    if (carriesBlockId($from.node(depth).type.name)) return ensureBlockIdAt(editor, $from.before(depth));
  }
  return null;
}

/** Called once a save has stored the page: the repaired ids are part of it now. */
export function markBlockIdsSaved(editor: Editor): void {
  editor.view.dispatch(editor.state.tr.setMeta(SAVED, true).setMeta("addToHistory", false));
}
