// The style painter: copies one element's style onto the next elements selected.
import type { BoardElement, ElementStyle } from "@vindra/board";

export interface ArmedPainter {
  sourceId: string;
  style: ElementStyle;
}

/** What a change of selection does to an armed painter: end it, and which elements receive the style. */
export function paintOnSelection(
  painter: ArmedPainter,
  selection: readonly string[],
  elements: readonly BoardElement[],
  readOnly: boolean,
): { end: boolean; targets: string[] } {
  if (readOnly || selection.length === 0) return { end: true, targets: [] };
  const chosen = new Set(selection);
  const targets = elements.filter((element) => chosen.has(element.id) && element.id !== painter.sourceId && !element.locked);
  // Selecting only the source (or locked elements) keeps the painter armed for the next pick.
  if (targets.length === 0) return { end: false, targets: [] };
  return { end: true, targets: targets.map((element) => element.id) };
}
