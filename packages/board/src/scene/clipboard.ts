import { byZIndex } from "./arrange.ts";
import { BoardParseError } from "./errors.ts";
import { defaultElementTypeRegistry, type ElementTypeRegistry } from "./registry.ts";
import { checkCounts, parseEdge, parseElement, readJson, type ParseOptions } from "./parse.ts";
import { isRecord } from "./values.ts";
import type { BoardClipboard, BoardElement, BoardGroup, BoardScene } from "./types.ts";

/** The clipboard form of the selected elements, their edges and their whole groups. */
export function clipboardFromSelection(scene: BoardScene, ids: Iterable<string>): BoardClipboard {
  const wanted = new Set(ids);
  const elements = byZIndex(scene.elements.filter((element) => wanted.has(element.id))).map((element): BoardElement => ({
    ...element,
    style: { ...element.style },
  }));
  const copied = new Set(elements.map((element) => element.id));
  const edges = scene.edges
    .filter((edge) => copied.has(edge.source) && copied.has(edge.target))
    .map((edge) => ({ ...edge, style: { ...edge.style } }));
  const groups = (scene.groups ?? [])
    .filter((group) => group.memberIds.every((id) => copied.has(id)))
    .map((group) => ({ id: group.id, memberIds: [...group.memberIds] }));
  return { version: 1, elements, edges, ...(groups.length > 0 ? { groups } : {}) };
}

function readLenientGroups(value: unknown, elementIds: ReadonlySet<string>): BoardGroup[] {
  if (!Array.isArray(value)) return [];
  const groups: BoardGroup[] = [];
  for (const entry of value) {
    if (!isRecord(entry) || typeof entry.id !== "string" || entry.id === "" || !Array.isArray(entry.memberIds)) {
      continue;
    }
    const members = entry.memberIds as unknown[];
    if (!members.every((id): id is string => typeof id === "string" && elementIds.has(id))) continue;
    const unique = [...new Set(members as string[])];
    if (unique.length >= 2) groups.push({ id: entry.id, memberIds: unique });
  }
  return groups;
}

/** A pasted value back to the clipboard form, or a BoardParseError. */
export function parseClipboard<View>(value: unknown, options: ParseOptions<View> = {}): BoardClipboard {
  const registry = options.registry ?? (defaultElementTypeRegistry as ElementTypeRegistry<View>);
  if (!isRecord(value) || value.version !== 1) {
    throw new BoardParseError("A área de transferência não contém um quadro compatível.");
  }
  if (!Array.isArray(value.elements) || !Array.isArray(value.edges)) {
    throw new BoardParseError("A área de transferência não contém elementos e conexões.");
  }
  checkCounts(value.elements as unknown[], value.edges as unknown[]);
  const elements = (value.elements as unknown[]).map((raw, i) => parseElement(raw, i, registry));
  const ids = new Set(elements.map((element) => element.id));
  const edges = (value.edges as unknown[])
    .map((raw, i) => parseEdge(raw, i))
    .filter((edge) => ids.has(edge.source) && ids.has(edge.target));
  const groups = readLenientGroups(value.groups, ids);
  return { version: 1, elements, edges, ...(groups.length > 0 ? { groups } : {}) };
}

export function parseClipboardJson<View>(text: string, options: ParseOptions<View> = {}): BoardClipboard {
  return parseClipboard(readJson(text, "A área de transferência não contém JSON válido."), options);
}
