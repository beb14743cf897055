import { elementCenter, pointInBox } from "./geometry.ts";
import type { BoardElement, ElementPatchEntry, FrameElement } from "./types.ts";

function isFrame(element: BoardElement): element is FrameElement {
  return element.type === "frame";
}

/** Whether the element's centre lies in the section's box (edges included). */
function inside(element: BoardElement, frame: BoardElement): boolean {
  return pointInBox(elementCenter(element), frame);
}

/** Topmost first: zIndex, then y, then x, all descending. */
function byDepth(a: FrameElement, b: FrameElement): number {
  return b.zIndex - a.zIndex || b.y - a.y || b.x - a.x;
}

/** The other sections holding the element's centre, topmost first. */
export function framesAt(element: BoardElement, elements: readonly BoardElement[]): FrameElement[] {
  return elements.filter((e): e is FrameElement => isFrame(e) && e.id !== element.id && inside(element, e)).sort(byDepth);
}

/** The sections holding every item's centre (none of the items themselves). */
export function commonFrames(items: readonly BoardElement[], elements: readonly BoardElement[]): FrameElement[] {
  const [first, ...rest] = items;
  if (!first) return [];
  const itemIds = new Set(items.map((item) => item.id));
  return framesAt(first, elements).filter((frame) => !itemIds.has(frame.id) && rest.every((item) => inside(item, frame)));
}

/** Ids of the unlocked elements whose centre lies in the section; they move with it. */
export function elementsInFrame(
  frame: BoardElement,
  elements: readonly BoardElement[],
  exclude: Iterable<string> = [],
): string[] {
  const excluded = new Set(exclude);
  return elements.filter((e) => e.id !== frame.id && !excluded.has(e.id) && !e.locked && inside(e, frame)).map((e) => e.id);
}

export interface FrameDropOptions {
  /** Sections the items were inside when the drag began. */
  startedInside?: Iterable<string>;
  exclude?: Iterable<string>;
}

/** The section the moving items would be dropped into, if any. */
export function frameDropTarget(
  items: readonly BoardElement[],
  elements: readonly BoardElement[],
  options: FrameDropOptions = {},
): FrameElement | undefined {
  if (items.length === 0) return undefined;
  const moving = new Set(items.map((item) => item.id));
  const excluded = new Set(options.exclude ?? []);
  const started = new Set(options.startedInside ?? []);
  return elements
    .filter((e): e is FrameElement => isFrame(e) && !e.locked && !moving.has(e.id) && !excluded.has(e.id))
    .sort(byDepth)
    .find((frame) => !started.has(frame.id) && items.every((item) => inside(item, frame)));
}

/** Explicit orders first and in order; then by y, x and zIndex. */
export function framesInPresentationOrder(elements: readonly BoardElement[]): FrameElement[] {
  const rank = (frame: FrameElement) => frame.presentationOrder ?? Infinity;
  return elements.filter(isFrame).sort((a, b) => {
    const ra = rank(a);
    const rb = rank(b);
    if (ra !== rb) return ra < rb ? -1 : 1;
    return a.y - b.y || a.x - b.x || a.zIndex - b.zIndex;
  });
}

/** The slide a presentation opens on: the requested one, else the first selected, else the first. */
export function initialFrame(
  frames: readonly FrameElement[],
  selection: Iterable<string>,
  requestedId?: string | null,
): FrameElement | undefined {
  if (frames.length === 0) return undefined;
  if (requestedId) return frames.find((frame) => frame.id === requestedId);
  const selected = new Set(selection);
  return frames.find((frame) => selected.has(frame.id)) ?? frames[0];
}

/** The slide `delta` steps from the current one, held at both ends. */
export function stepFrame(frames: readonly FrameElement[], currentId: string, delta: number): FrameElement | undefined {
  const index = frames.findIndex((frame) => frame.id === currentId);
  if (index < 0) return undefined;
  return frames[Math.min(frames.length - 1, Math.max(0, index + Math.trunc(delta)))];
}

/** Patches numbering every section by its new place after moving one to the index. */
export function moveFrameInPresentation(elements: readonly BoardElement[], frameId: string, index: number): ElementPatchEntry[] {
  const frames = framesInPresentationOrder(elements);
  const from = frames.findIndex((frame) => frame.id === frameId);
  if (from < 0) return [];
  const [moved] = frames.splice(from, 1);
  const to = Math.min(frames.length, Math.max(0, Number.isFinite(index) ? Math.floor(index) : 0));
  frames.splice(to, 0, moved as FrameElement);
  return frames.flatMap((frame, i) =>
    frame.presentationOrder === i + 1 ? [] : [{ id: frame.id, patch: { presentationOrder: i + 1 } }],
  );
}

/** Patches clearing every explicit presentation order. */
export function resetPresentationOrder(elements: readonly BoardElement[]): ElementPatchEntry[] {
  return elements
    .filter((e): e is FrameElement => isFrame(e) && e.presentationOrder !== undefined)
    .map((frame) => ({ id: frame.id, patch: { presentationOrder: null } }));
}
