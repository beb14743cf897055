import { isRecord } from "./values.ts";
import type { BoardElement, BoardScene, JsonObject } from "./types.ts";

/**
 * The stored form of one element. Built-in types are stored as they are; an outside element is
 * flattened: its data's keys first, then its own fields over them, and no customType key (the
 * parser rebuilds the element from the unknown type).
 */
export function toStoredElement(element: BoardElement): JsonObject {
  if (element.type !== "custom") return element as unknown as JsonObject;
  const { data } = element;
  const stored: JsonObject = { ...data };
  stored.type = element.customType;
  stored.id = element.id;
  stored.x = element.x;
  stored.y = element.y;
  stored.width = element.width;
  stored.height = element.height;
  stored.rotation = element.rotation;
  stored.zIndex = element.zIndex;
  stored.locked = element.locked;
  stored.schemaVersion = element.schemaVersion;
  stored.label = element.label;
  stored.style = { ...(isRecord(data.style) ? data.style : {}), ...element.style };
  return stored;
}

/** The board JSON form as an object: groups only when there are any, edge style only when set. */
export function sceneDocument(scene: BoardScene): JsonObject {
  const groups = scene.groups ?? [];
  return {
    version: 1,
    elements: scene.elements.map(toStoredElement),
    edges: scene.edges,
    ...(groups.length > 0 ? { groups } : {}),
    background: scene.background,
    ...(scene.edgeStyle ? { edgeStyle: scene.edgeStyle } : {}),
  };
}

/** The board JSON form as compact text. */
export function serializeScene(scene: BoardScene): string {
  return JSON.stringify(sceneDocument(scene));
}
