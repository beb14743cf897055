import type { BoardEdge, BoardElement, BoardGroup, BoardScene } from "./types.ts";

/**
 * Each group keeps only members that are elements and not taken by an earlier group, without
 * repeats; groups left with fewer than two go. Unchanged groups keep their record, and an unchanged
 * list is answered as the very same list.
 */
export function normalizeGroups(groups: readonly BoardGroup[], elementIds: { has(id: string): boolean }): BoardGroup[] {
  const taken = new Set<string>();
  const result: BoardGroup[] = [];
  let changed = false;
  for (const group of groups) {
    const members: string[] = [];
    for (const id of group.memberIds) {
      if (elementIds.has(id) && !taken.has(id)) {
        taken.add(id);
        members.push(id);
      }
    }
    if (members.length < 2) {
      changed = true;
      continue;
    }
    if (members.length === group.memberIds.length) {
      result.push(group);
    } else {
      changed = true;
      result.push({ ...group, memberIds: members });
    }
  }
  return changed ? result : (groups as BoardGroup[]);
}

function uniqueById<T extends { id: string }>(records: readonly T[]): T[] {
  const seen = new Set<string>();
  const kept = records.filter((record) => {
    if (seen.has(record.id)) return false;
    seen.add(record.id);
    return true;
  });
  return kept.length === records.length ? (records as T[]) : kept;
}

export function elementIdSet(elements: readonly BoardElement[]): Set<string> {
  return new Set(elements.map((element) => element.id));
}

/** Edges with both ends among the elements (the same list when none goes). */
export function edgesWithEnds(edges: readonly BoardEdge[], elementIds: ReadonlySet<string>): BoardEdge[] {
  const kept = edges.filter((edge) => elementIds.has(edge.source) && elementIds.has(edge.target));
  return kept.length === edges.length ? (edges as BoardEdge[]) : kept;
}

/** Drops repeated ids (the first wins), edges with a missing end, and broken groups. */
export function normalizeScene(scene: BoardScene): BoardScene {
  const elements = uniqueById(scene.elements);
  const ids = elementIdSet(elements);
  const edges = edgesWithEnds(uniqueById(scene.edges), ids);
  // A scene read from elsewhere may lack its groups list.
  const sourceGroups = scene.groups ?? [];
  const groups = normalizeGroups(sourceGroups, ids);
  if (elements === scene.elements && edges === scene.edges && groups === scene.groups) return scene;
  return { ...scene, elements, edges, groups };
}
