import { normalizeMindMap } from "../mindmap/normalize.ts";
import { isShapeId, shapeBaseType } from "../shapes/catalogue.ts";
import { validPresentationOrder } from "./factories.ts";
import { elementIdSet, normalizeGroups } from "./normalize.ts";
import {
  boardCoordinate,
  boardRotation,
  boardSize,
  isAcceptedData,
  isAllowedImageSource,
  readPenPoints,
  TEXT_LIMITS,
} from "./parse.ts";
import { mergeElementStyle } from "./style.ts";
import { isFiniteNumber, isRecord, readText } from "./values.ts";
import type { BoardEdge, BoardElement, BoardScene, ElementPatch, ImageElement, PenPoint } from "./types.ts";

function readPoints(value: unknown): PenPoint[] | undefined {
  try {
    return readPenPoints(value);
  } catch {
    return undefined;
  }
}

function patchImage(element: ImageElement, patch: ElementPatch): ImageElement {
  const { src: oldSrc, assetId: oldAssetId, alt: oldAlt, caption: oldCaption, ...rest } = element;
  let src = oldSrc;
  let assetId = oldAssetId ?? "";
  const nextSrc = readText(patch.src, TEXT_LIMITS.imageSrc) ?? src;
  const nextAssetId = patch.assetId === null ? "" : (readText(patch.assetId, TEXT_LIMITS.assetId) ?? assetId);
  // A source the parser would refuse would make the whole board unreadable: keep the old one.
  if (isAllowedImageSource(nextSrc, nextAssetId)) {
    src = nextSrc;
    assetId = nextAssetId;
  }
  const alt = readText(patch.alt, TEXT_LIMITS.alt) ?? oldAlt;
  const caption = patch.caption === null ? "" : (readText(patch.caption, TEXT_LIMITS.caption) ?? oldCaption ?? "");
  return { ...rest, src, ...(assetId ? { assetId } : {}), alt, ...(caption ? { caption } : {}) };
}

/**
 * The element with the patch applied; always a new record. Values the parser would refuse (wrong
 * kinds, non-finite numbers, forbidden image sources, empty strokes) leave their field as it was, so
 * a patched scene always reads back; texts are cut as the parser cuts them.
 */
export function applyElementPatch(element: BoardElement, patch: ElementPatch): BoardElement {
  const next: BoardElement = { ...element };
  for (const key of ["x", "y"] as const) {
    const value = patch[key];
    if (isFiniteNumber(value)) next[key] = boardCoordinate(value);
  }
  if (isFiniteNumber(patch.rotation)) next.rotation = boardRotation(patch.rotation);
  if (isFiniteNumber(patch.zIndex)) next.zIndex = patch.zIndex;
  for (const key of ["width", "height"] as const) {
    const value = patch[key];
    if (isFiniteNumber(value)) next[key] = boardSize(value);
  }
  if (typeof patch.locked === "boolean") next.locked = patch.locked;
  if (isRecord(patch.style)) next.style = mergeElementStyle(element.style, patch.style);

  switch (next.type) {
    case "text":
    case "note":
      next.text = readText(patch.text, TEXT_LIMITS.text) ?? next.text;
      return next;
    case "pen":
      if (patch.points !== undefined) next.points = readPoints(patch.points) ?? next.points;
      return next;
    case "image":
      return patchImage(next, patch);
    case "card":
      next.title = readText(patch.title ?? patch.label, TEXT_LIMITS.cardTitle) ?? next.title;
      next.body = readText(patch.body, TEXT_LIMITS.cardBody) ?? next.body;
      if (isAcceptedData(patch.data)) next.data = patch.data;
      return next;
    case "frame": {
      next.label = readText(patch.label ?? patch.text, TEXT_LIMITS.frameLabel) ?? next.label;
      if (patch.presentationOrder !== undefined) {
        const order = validPresentationOrder(patch.presentationOrder);
        if (order === undefined) delete next.presentationOrder;
        else next.presentationOrder = order;
      }
      return next;
    }
    case "mindmap":
      if (patch.mindMapData !== undefined) next.data = normalizeMindMap(patch.mindMapData);
      return next;
    case "custom":
      next.label = readText(patch.label, TEXT_LIMITS.label) ?? next.label;
      if (isAcceptedData(patch.data)) next.data = patch.data;
      return next;
    case "rectangle":
    case "ellipse":
    case "diamond": {
      next.label = readText(patch.label ?? patch.text, TEXT_LIMITS.label) ?? next.label;
      if (patch.shape === null) {
        delete next.shape;
      } else if (isShapeId(patch.shape)) {
        next.shape = patch.shape;
        next.type = shapeBaseType(patch.shape) ?? next.type;
      }
      return next;
    }
  }
}

/** Replaces the record with the same id in place, else appends it. */
export function upsertElement(scene: BoardScene, element: BoardElement): BoardScene {
  const index = scene.elements.findIndex((e) => e.id === element.id);
  if (index >= 0 && scene.elements[index] === element) return scene;
  const elements = [...scene.elements];
  if (index >= 0) elements[index] = element;
  else elements.push(element);
  return { ...scene, elements };
}

export function upsertEdge(scene: BoardScene, edge: BoardEdge): BoardScene {
  const index = scene.edges.findIndex((e) => e.id === edge.id);
  if (index >= 0 && scene.edges[index] === edge) return scene;
  const edges = [...scene.edges];
  if (index >= 0) edges[index] = edge;
  else edges.push(edge);
  return { ...scene, edges };
}

/** Applies the patch to each listed element; a scene holding none of them is answered unchanged. */
export function updateElements(scene: BoardScene, ids: Iterable<string>, patch: ElementPatch): BoardScene {
  const wanted = new Set(ids);
  let changed = false;
  const elements = scene.elements.map((element) => {
    if (!wanted.has(element.id)) return element;
    changed = true;
    return applyElementPatch(element, patch);
  });
  return changed ? { ...scene, elements } : scene;
}

export function updateElement(scene: BoardScene, id: string, patch: ElementPatch): BoardScene {
  return updateElements(scene, [id], patch);
}

/** Removes the elements, every edge touching them, and the groups they break. */
export function removeElements(scene: BoardScene, ids: Iterable<string>): BoardScene {
  const gone = new Set(ids);
  const elements = scene.elements.filter((element) => !gone.has(element.id));
  if (elements.length === scene.elements.length) return scene;
  const edges = scene.edges.filter((edge) => !gone.has(edge.source) && !gone.has(edge.target));
  return {
    ...scene,
    elements,
    edges: edges.length === scene.edges.length ? scene.edges : edges,
    groups: normalizeGroups(scene.groups ?? [], elementIdSet(elements)),
  };
}

export function removeEdges(scene: BoardScene, ids: Iterable<string>): BoardScene {
  const gone = new Set(ids);
  const edges = scene.edges.filter((edge) => !gone.has(edge.id));
  return edges.length === scene.edges.length ? scene : { ...scene, edges };
}

export function setBackground(scene: BoardScene, colour: string): BoardScene {
  return scene.background === colour ? scene : { ...scene, background: colour };
}
