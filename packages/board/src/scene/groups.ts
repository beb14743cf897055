import { unionBox, widenBox } from "./geometry.ts";
import { createId } from "./ids.ts";
import { elementIdSet, normalizeGroups } from "./normalize.ts";
import type { BoardGroup, BoardScene, Rect } from "./types.ts";

function distinctElementIds(scene: BoardScene, ids: Iterable<string>): string[] {
  const present = elementIdSet(scene.elements);
  return [...new Set(ids)].filter((id) => present.has(id));
}

export interface GroupResult {
  scene: BoardScene;
  groupId: string | null;
}

/** Groups at least two elements; any group holding one of them is dissolved as a whole. */
export function groupElements(scene: BoardScene, ids: Iterable<string>): GroupResult {
  const members = distinctElementIds(scene, ids);
  if (members.length < 2) return { scene, groupId: null };
  const chosen = new Set(members);
  const kept = (scene.groups ?? []).filter((group) => !group.memberIds.some((id) => chosen.has(id)));
  const group: BoardGroup = { id: createId("group"), memberIds: members };
  const groups = normalizeGroups([...kept, group], elementIdSet(scene.elements));
  return { scene: { ...scene, groups }, groupId: group.id };
}

export interface UngroupResult {
  scene: BoardScene;
  removedGroupIds: string[];
}

/** Removes every group that holds any of the ids. */
export function ungroupElements(scene: BoardScene, ids: Iterable<string>): UngroupResult {
  const chosen = new Set(ids);
  const groups = scene.groups ?? [];
  const removed = groups.filter((group) => group.memberIds.some((id) => chosen.has(id)));
  if (removed.length === 0) return { scene, removedGroupIds: [] };
  const gone = new Set(removed);
  return {
    scene: { ...scene, groups: groups.filter((group) => !gone.has(group)) },
    removedGroupIds: removed.map((group) => group.id),
  };
}

/** The ids plus every member of each group holding one of them. */
export function expandToGroups(scene: BoardScene, ids: Iterable<string>): string[] {
  const result = new Set(ids);
  for (const group of scene.groups ?? []) {
    if (group.memberIds.some((id) => result.has(id))) {
      for (const id of group.memberIds) result.add(id);
    }
  }
  return [...result];
}

/** The box of the group's existing members widened by the margin, or undefined. */
export function groupBounds(scene: BoardScene, group: BoardGroup, margin = 0): Rect | undefined {
  const members = new Set(group.memberIds);
  const box = unionBox(scene.elements.filter((element) => members.has(element.id)));
  return box && widenBox(box, margin);
}

export function groupLabel(group: BoardGroup): string {
  const count = group.memberIds.length;
  return count === 1 ? "Grupo com 1 elemento" : `Grupo com ${count} elementos`;
}
