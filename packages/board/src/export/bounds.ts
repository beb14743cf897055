// What a picture covers: the whole board's elements, or a selection with the connectors it takes along.
import { unionBox, widenBox } from "../scene/geometry.ts";
import type { BoardEdge, BoardElement, BoardScene, Point, Rect } from "../scene/types.ts";
import { edgeGeometry, type EdgeGeometry } from "./edges.ts";

const LABEL_BOX = { width: 256, height: 24 };

/** The elements and edges a picture draws, each edge with its geometry. */
export interface PictureContent {
  elements: BoardElement[];
  edges: { edge: BoardEdge; geometry: EdgeGeometry }[];
}

/** The selected elements and the edges selected or joining two selected elements; without a selection, everything. */
export function pictureContent(scene: BoardScene, selectionIds?: readonly string[]): PictureContent {
  const byId = new Map(scene.elements.map((element) => [element.id, element]));
  const chosen = selectionIds ? new Set(selectionIds) : null;
  const elements = chosen ? scene.elements.filter((element) => chosen.has(element.id)) : scene.elements;
  const edges: PictureContent["edges"] = [];
  for (const edge of scene.edges) {
    if (chosen && !chosen.has(edge.id) && !(chosen.has(edge.source) && chosen.has(edge.target))) continue;
    const source = byId.get(edge.source);
    const target = byId.get(edge.target);
    if (source && target) edges.push({ edge, geometry: edgeGeometry(edge, source, target) });
  }
  return { elements, edges };
}

/**
 * The picture's box grown by the padding, or null when there is nothing to cover. The whole board counts its
 * elements only; a selection also counts its edges' anchors, path points and label boxes.
 */
export function exportBounds(scene: BoardScene, selectionIds: readonly string[] | undefined, padding: number): Rect | null {
  return contentBounds(pictureContent(scene, selectionIds), selectionIds !== undefined, padding);
}

export function contentBounds(content: PictureContent, selection: boolean, padding: number): Rect | null {
  const boxes: Rect[] = [...content.elements];
  if (selection) {
    for (const { edge, geometry } of content.edges) {
      const points: Point[] = [geometry.start, geometry.end, ...geometry.reach];
      boxes.push(...points.map((point) => ({ x: point.x, y: point.y, width: 0, height: 0 })));
      if (edge.label) {
        boxes.push({
          x: geometry.label.x - LABEL_BOX.width / 2,
          y: geometry.label.y - LABEL_BOX.height / 2,
          ...LABEL_BOX,
        });
      }
    }
  }
  const box = unionBox(boxes);
  return box ? widenBox(box, padding) : null;
}
