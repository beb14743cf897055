import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState, Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { changedSpan, type ChangedSpan } from "../model";
import { blockStarts, blockWindowKey, decorationsWithin } from "./block-window";

/**
 * Decorations computed block by block, for the blocks the window draws: a block gets its decorations when it
 * is first drawn and keeps them after, moved along by changes; a block a change touched is decorated again
 * once drawn. A long page's first drawing, or the whole page replaced, thus decorates the blocks near the
 * view, not every block of the page.
 * `decorateBlock` adds the decorations of one top-level block at `pos`.
 */
export interface DrawnDecorations {
  decorations: DecorationSet;
  /** Per top-level block, whether its decorations are made. */
  made: Uint8Array;
  /** The window's drawn blocks when last looked at. */
  drawn: readonly number[] | null;
}

type DecorateBlock = (block: PMNode, pos: number, into: Decoration[]) => void;

/** The decorations of the blocks drawn now, for a new document or a new set of rules. */
export function decorateDrawn(state: EditorState, decorateBlock: DecorateBlock): DrawnDecorations {
  const empty = { decorations: DecorationSet.empty, made: new Uint8Array(state.doc.childCount), drawn: null };
  return withDrawn(empty, state, decorateBlock, true);
}

/**
 * `value` after `tr`: the blocks it touched lose their decorations, made again at once for those drawn and
 * when drawn for the others, and any block drawn for the first time is decorated.
 */
export function updateDrawnDecorations(
  value: DrawnDecorations,
  tr: Transaction,
  oldState: EditorState,
  newState: EditorState,
  decorateBlock: DecorateBlock,
): DrawnDecorations {
  const span = tr.docChanged ? changedSpan([tr], oldState.doc, tr.doc) : null;
  if (span === null) return withDrawn(value, newState, decorateBlock, false);
  const mapped = value.decorations.map(tr.mapping, tr.doc);
  const decorations = mapped.remove(decorationsWithin(mapped, span.from, span.to));
  return withDrawn(
    { decorations, made: unmade(value.made, span, tr.doc.childCount), drawn: value.drawn },
    newState,
    decorateBlock,
    true,
  );
}

/**
 * `value` with the drawn blocks not yet decorated decorated (every block without a window). The drawn blocks
 * are looked through when the window draws others or the document `changed` (a block may have moved into a
 * drawn place; `value.made` is then a new array, this call's own).
 */
function withDrawn(
  value: DrawnDecorations,
  state: EditorState,
  decorateBlock: DecorateBlock,
  changed: boolean,
): DrawnDecorations {
  const drawn = blockWindowKey.getState(state)?.drawn ?? null;
  if (!changed && drawn !== null && drawn === value.drawn) return value;
  const { doc } = state;
  let starts: Int32Array | null = null;
  let { made } = value;
  const fresh: Decoration[] = [];
  const decorate = (index: number) => {
    if (made[index] === 1) return;
    if (made === value.made && !changed) made = made.slice();
    made[index] = 1;
    starts ??= blockStarts(doc);
    decorateBlock(doc.child(index), starts[index]!, fresh);
  };
  if (drawn === null) for (let index = 0; index < doc.childCount; index += 1) decorate(index);
  else for (const index of drawn) decorate(index);
  const decorations = fresh.length === 0 ? value.decorations : value.decorations.add(doc, fresh);
  return made === value.made && decorations === value.decorations && drawn === value.drawn ? value : { decorations, made, drawn };
}

/** Which blocks are decorated after a change: none of those it touched, the others moved along. */
function unmade(made: Uint8Array, span: ChangedSpan, count: number): Uint8Array {
  const next = new Uint8Array(count);
  next.set(made.subarray(0, span.start));
  next.set(made.subarray(span.oldEnd), span.newEnd);
  return next;
}
