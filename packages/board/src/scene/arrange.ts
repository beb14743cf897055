import { unionBox } from "./geometry.ts";
import type { BoardElement, BoardScene } from "./types.ts";

/** Elements in ascending zIndex; ties keep their order. */
export function byZIndex<T extends { zIndex: number }>(records: readonly T[]): T[] {
  return records
    .map((record, index) => ({ record, index }))
    .sort((a, b) => a.record.zIndex - b.record.zIndex || a.index - b.index)
    .map(({ record }) => record);
}

/** The scene with the changed elements swapped in; the same scene when every record is unchanged. */
export function withElements(scene: BoardScene, changes: ReadonlyMap<string, BoardElement>): BoardScene {
  let changed = false;
  const elements = scene.elements.map((element) => {
    const next = changes.get(element.id);
    if (!next || next === element) return element;
    changed = true;
    return next;
  });
  return changed ? { ...scene, elements } : scene;
}

function moveTo(element: BoardElement, x: number, y: number): BoardElement {
  return element.x === x && element.y === y ? element : { ...element, x, y };
}

function selected(scene: BoardScene, ids: Iterable<string>): BoardElement[] {
  const wanted = new Set(ids);
  return scene.elements.filter((element) => wanted.has(element.id));
}

export type AlignMode = "left" | "center" | "right" | "top" | "middle" | "bottom";

/** Aligns at least two elements on their common box. */
export function alignElements(scene: BoardScene, ids: Iterable<string>, mode: AlignMode): BoardScene {
  const items = selected(scene, ids);
  const box = unionBox(items);
  if (items.length < 2 || !box) return scene;
  const changes = new Map<string, BoardElement>();
  for (const e of items) {
    let { x, y } = e;
    if (mode === "left") x = box.x;
    else if (mode === "center") x = box.x + box.width / 2 - e.width / 2;
    else if (mode === "right") x = box.x + box.width - e.width;
    else if (mode === "top") y = box.y;
    else if (mode === "middle") y = box.y + box.height / 2 - e.height / 2;
    else y = box.y + box.height - e.height;
    changes.set(e.id, moveTo(e, x, y));
  }
  return withElements(scene, changes);
}

export type DistributeAxis = "horizontal" | "vertical";

/** Spaces at least three elements with equal gaps between the first and the last. */
export function distributeElements(scene: BoardScene, ids: Iterable<string>, axis: DistributeAxis): BoardScene {
  const horizontal = axis === "horizontal";
  const start = (e: BoardElement) => (horizontal ? e.x : e.y);
  const size = (e: BoardElement) => (horizontal ? e.width : e.height);
  const items = selected(scene, ids)
    .map((element, index) => ({ element, index }))
    .sort((a, b) => start(a.element) - start(b.element) || a.index - b.index)
    .map(({ element }) => element);
  if (items.length < 3) return scene;
  const first = items[0] as BoardElement;
  const last = items[items.length - 1] as BoardElement;
  const span = start(last) + size(last) - start(first);
  const gap = (span - items.reduce((sum, e) => sum + size(e), 0)) / (items.length - 1);
  const changes = new Map<string, BoardElement>();
  let position = start(first) + size(first) + gap;
  for (const e of items.slice(1, -1)) {
    changes.set(e.id, horizontal ? moveTo(e, position, e.y) : moveTo(e, e.x, position));
    position += size(e) + gap;
  }
  return withElements(scene, changes);
}

/** The highest zIndex (at least 0) plus 1. */
export function nextZIndex(elements: readonly { zIndex: number }[]): number {
  return elements.reduce((max, e) => Math.max(max, e.zIndex), 0) + 1;
}

function restack(scene: BoardScene, ids: Iterable<string>, first: (count: number) => number): BoardScene {
  const items = byZIndex(selected(scene, ids));
  if (items.length === 0) return scene;
  const base = first(items.length);
  const changes = new Map<string, BoardElement>();
  items.forEach((e, i) => changes.set(e.id, e.zIndex === base + i ? e : { ...e, zIndex: base + i }));
  return withElements(scene, changes);
}

/** Puts the elements above all others, keeping their order among themselves. */
export function bringToFront(scene: BoardScene, ids: Iterable<string>): BoardScene {
  return restack(scene, ids, () => nextZIndex(scene.elements));
}

/** Puts the elements below all others, keeping their order among themselves. */
export function sendToBack(scene: BoardScene, ids: Iterable<string>): BoardScene {
  const lowest = scene.elements.reduce((min, e) => Math.min(min, e.zIndex), 0);
  return restack(scene, ids, (count) => lowest - count);
}
