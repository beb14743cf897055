import type { Node as PMNode } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { changedSpan, forEachInSpan } from "../model";

/**
 * Decorations computed block by block: a change recomputes the blocks it touched and moves the rest along.
 * `decorateBlock` adds the decorations of one top-level block at `pos`.
 */
export function updateBlockDecorations(
  decorations: DecorationSet,
  tr: Transaction,
  oldDoc: PMNode,
  decorateBlock: (block: PMNode, pos: number, into: Decoration[]) => void,
): DecorationSet {
  const span = changedSpan([tr], oldDoc, tr.doc);
  if (span === null) return decorations;
  const mapped = decorations.map(tr.mapping, tr.doc);
  const fresh: Decoration[] = [];
  forEachInSpan(tr.doc, span.start, span.newEnd, span.from, (block, pos) => decorateBlock(block, pos, fresh));
  return mapped.remove(decorationsWithin(mapped, span.from, span.to)).add(tr.doc, fresh);
}

/** The decorations lying inside `from`–`to`: not those of the blocks around it, which merely touch its ends. */
export function decorationsWithin(decorations: DecorationSet, from: number, to: number): Decoration[] {
  return decorations.find(from, to).filter((decoration) => decoration.from >= from && decoration.to <= to);
}

/** Every block's decorations, for a new set of rules. */
export function decorateAll(doc: PMNode, decorateBlock: (block: PMNode, pos: number, into: Decoration[]) => void): DecorationSet {
  const all: Decoration[] = [];
  doc.forEach((block, offset) => decorateBlock(block, offset, all));
  return DecorationSet.create(doc, all);
}
