import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorState, Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { changedSpan, forEachInSpan, type ChangedSpan } from "../model";
import { blockStarts, blockWindowKey, decorationsWithin } from "./block-window";

/**
 * Decorations computed block by block, for the blocks the window draws: a block gets its decorations when it
 * is first drawn and keeps them after, moved along by changes; a change recomputes the blocks it touched. A
 * long page's first drawing thus decorates the blocks near the view, not every block of the page.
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

/** `value` after `tr`: the changed blocks decorated again, and any block drawn for the first time decorated. */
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
  const fresh: Decoration[] = [];
  forEachInSpan(tr.doc, span.start, span.newEnd, span.from, (block, pos) => decorateBlock(block, pos, fresh));
  const decorations = mapped.remove(decorationsWithin(mapped, span.from, span.to)).add(tr.doc, fresh);
  return withDrawn(
    { decorations, made: mapMade(value.made, span, tr.doc.childCount), drawn: value.drawn },
    newState,
    decorateBlock,
    true,
  );
}

/**
 * `value` with the drawn blocks not yet decorated decorated (every block without a window). The drawn blocks
 * are looked through when the document changed (`moved`: a block may have moved into a drawn place) or the
 * window draws others.
 */
function withDrawn(value: DrawnDecorations, state: EditorState, decorateBlock: DecorateBlock, moved: boolean): DrawnDecorations {
  const drawn = blockWindowKey.getState(state)?.drawn ?? null;
  if (!moved && drawn !== null && drawn === value.drawn) return value;
  const { doc } = state;
  let starts: Int32Array | null = null;
  let { made } = value;
  const fresh: Decoration[] = [];
  const decorate = (index: number) => {
    if (made[index] === 1) return;
    if (made === value.made) made = made.slice();
    made[index] = 1;
    starts ??= blockStarts(doc);
    decorateBlock(doc.child(index), starts[index]!, fresh);
  };
  if (drawn === null) for (let index = 0; index < doc.childCount; index += 1) decorate(index);
  else for (const index of drawn) decorate(index);
  const decorations = fresh.length === 0 ? value.decorations : value.decorations.add(doc, fresh);
  return made === value.made && decorations === value.decorations && drawn === value.drawn ? value : { decorations, made, drawn };
}

/** Which blocks are decorated after a change: those it touched are, the others moved along. */
function mapMade(made: Uint8Array, span: ChangedSpan, count: number): Uint8Array {
  if (span.newEnd === span.oldEnd && made.subarray(span.start, span.newEnd).every((value) => value === 1)) return made;
  const next = new Uint8Array(count);
  next.set(made.subarray(0, span.start));
  next.fill(1, span.start, span.newEnd);
  next.set(made.subarray(span.oldEnd), span.newEnd);
  return next;
}
