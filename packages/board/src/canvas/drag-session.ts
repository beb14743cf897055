import type { SceneStore } from "../engine/store.ts";
import { unionBox } from "../scene/geometry.ts";
import { commonFrames, elementsInFrame, frameDropTarget } from "../scene/sections.ts";
import type { ElementPatch, Point } from "../scene/types.ts";

/*
 * One drag of elements on the canvas: what moves with the dragged ones (the contents of a dragged frame,
 * the other members of a dragged group) and the section a drop would put them in. Plain data over the
 * store; the canvas feeds it the pointer's moves.
 */

export interface DragSession {
  primary: string;
  last: Point;
  dragged: string[];
  followers: string[];
  startedInside: string[];
}

/** A drag starting: the dragged ids and, following them, every element that moves along. */
export function beginDrag(
  store: SceneStore,
  primary: { id: string; position: Point },
  draggedIds: readonly string[],
): DragSession {
  const scene = store.getScene();
  const ids = [...draggedIds];
  const moving = new Set(ids);
  const followers = new Set<string>();
  for (const id of ids) {
    const element = store.getElement(id);
    if (element?.type === "frame") for (const inside of elementsInFrame(element, scene.elements, ids)) followers.add(inside);
  }
  for (const group of scene.groups) {
    if (!group.memberIds.some((id) => moving.has(id))) continue;
    for (const id of group.memberIds) {
      if (!moving.has(id) && !followers.has(id) && store.getElement(id)?.locked === false) followers.add(id);
    }
  }
  const items = ids.flatMap((id) => store.getElement(id) ?? []);
  return {
    primary: primary.id,
    last: { ...primary.position },
    dragged: ids,
    followers: [...followers],
    startedInside: commonFrames(items, scene.elements).map((frame) => frame.id),
  };
}

/** The primary element moved to `position`: the followers move by as much. */
export function followerPatches(session: DragSession, store: SceneStore, position: Point): Map<string, ElementPatch> {
  const patches = new Map<string, ElementPatch>();
  const dx = position.x - session.last.x;
  const dy = position.y - session.last.y;
  session.last = position;
  if (dx === 0 && dy === 0) return patches;
  for (const id of session.followers) {
    const follower = store.getElement(id);
    if (follower) patches.set(id, { x: follower.x + dx, y: follower.y + dy });
  }
  return patches;
}

/**
 * The section the dragged elements would drop into, if any. Only a section overlapping what moves can take it:
 * the spatial index spares a walk of the whole board at every step of the drag.
 */
export function dropSection(session: DragSession, store: SceneStore): string | null {
  const items = session.dragged.flatMap((id) => store.getElement(id) ?? []);
  const box = unionBox(items);
  if (!box) return null;
  const near = store.query(box, 1);
  return frameDropTarget(items, near, { startedInside: session.startedInside, exclude: session.followers })?.id ?? null;
}
