import { byZIndex, nextZIndex } from "./arrange.ts";
import { unionBox } from "./geometry.ts";
import { createId } from "./ids.ts";
import type { BoardEdge, BoardElement, BoardFragment, BoardGroup, BoardScene, Point } from "./types.ts";

const movedPoints = (points: readonly Point[], dx: number, dy: number): Point[] =>
  points.map((p) => ({ x: p.x + dx, y: p.y + dy }));

function copyEdge(edge: BoardEdge, source: string, target: string, dx: number, dy: number): BoardEdge {
  const copy: BoardEdge = { ...edge, id: createId("edge"), source, target, style: { ...edge.style } };
  if (edge.bendPoints) copy.bendPoints = movedPoints(edge.bendPoints, dx, dy);
  return copy;
}

/** New groups over the mapped members; groups left with fewer than two members are dropped. */
function copyGroups(groups: readonly BoardGroup[], idMap: ReadonlyMap<string, string>, requireAll: boolean): BoardGroup[] {
  const copies: BoardGroup[] = [];
  for (const group of groups) {
    if (requireAll && !group.memberIds.every((id) => idMap.has(id))) continue;
    const members = [...new Set(group.memberIds.flatMap((id) => idMap.get(id) ?? []))];
    if (members.length >= 2) copies.push({ id: createId("group"), memberIds: members });
  }
  return copies;
}

function appended(scene: BoardScene, elements: BoardElement[], edges: BoardEdge[], groups: BoardGroup[]): BoardScene {
  return {
    ...scene,
    elements: [...scene.elements, ...elements],
    edges: edges.length > 0 ? [...scene.edges, ...edges] : scene.edges,
    groups: groups.length > 0 ? [...(scene.groups ?? []), ...groups] : scene.groups,
  };
}

export interface DuplicateResult {
  scene: BoardScene;
  elementIds: string[];
  edgeIds: string[];
}

/** Copies of a clipboard fragment, moved by the offset and stacked above the scene. */
export function duplicateFragment(
  fragment: Pick<BoardFragment, "elements" | "edges" | "groups">,
  scene: BoardScene,
  offset = 24,
): DuplicateResult {
  if (fragment.elements.length === 0) return { scene, elementIds: [], edgeIds: [] };
  const idMap = new Map<string, string>();
  let z = nextZIndex(scene.elements);
  const elements = byZIndex(fragment.elements).map((element): BoardElement => {
    const id = createId("b");
    if (!idMap.has(element.id)) idMap.set(element.id, id);
    return { ...element, id, x: element.x + offset, y: element.y + offset, zIndex: z++ };
  });
  const edges: BoardEdge[] = [];
  for (const edge of fragment.edges ?? []) {
    const source = idMap.get(edge.source);
    const target = idMap.get(edge.target);
    if (source && target) edges.push(copyEdge(edge, source, target, offset, offset));
  }
  const groups = copyGroups(fragment.groups ?? [], idMap, false);
  return {
    scene: appended(scene, elements, edges, groups),
    elementIds: elements.map((e) => e.id),
    edgeIds: edges.map((e) => e.id),
  };
}

export interface InsertOptions {
  at: Point;
  /** Which point of the fragment's box lands on `at`; the centre by default. */
  anchor?: "top-left" | "center";
}

export interface InsertResult {
  scene: BoardScene;
  elementIds: string[];
}

/** A template or library fragment placed at a point, with ids prefixed by each element's type. */
export function insertFragment(scene: BoardScene, fragment: BoardFragment, options: InsertOptions): InsertResult {
  const box = unionBox(fragment.elements);
  if (!box) return { scene, elementIds: [] };
  const { at, anchor = "center" } = options;
  const dx = at.x - (anchor === "top-left" ? box.x : box.x + box.width / 2);
  const dy = at.y - (anchor === "top-left" ? box.y : box.y + box.height / 2);
  const taken = new Set(scene.elements.map((e) => e.id));
  const idMap = new Map<string, string>();
  let z = nextZIndex(scene.elements);
  const elements = byZIndex(fragment.elements).map((element): BoardElement => {
    const prefix = element.type === "custom" ? element.customType : element.type;
    let id = createId(prefix);
    while (taken.has(id)) id = createId(prefix);
    taken.add(id);
    if (!idMap.has(element.id)) idMap.set(element.id, id);
    return { ...element, id, x: element.x + dx, y: element.y + dy, zIndex: z++ };
  });
  const sceneIds = new Set(scene.elements.map((e) => e.id));
  const end = (id: string) => idMap.get(id) ?? (sceneIds.has(id) ? id : undefined);
  let edgeZ = nextZIndex(scene.edges);
  const edges: BoardEdge[] = [];
  for (const edge of fragment.edges ?? []) {
    const source = end(edge.source);
    const target = end(edge.target);
    if (source && target) edges.push({ ...copyEdge(edge, source, target, dx, dy), zIndex: edgeZ++ });
  }
  const groups = copyGroups(fragment.groups ?? [], idMap, true);
  let next = appended(scene, elements, edges, groups);
  if (scene.elements.length === 0 && scene.edges.length === 0 && fragment.background !== undefined) {
    next = { ...next, background: fragment.background };
  }
  return { scene: next, elementIds: elements.map((e) => e.id) };
}
