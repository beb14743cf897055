import { randomUuid } from "@vindra/contract";
import {
  MIND_MAP_LIMITS,
  MIND_MAP_ROOT_TEXT,
  type MindMapData,
  type MindMapNode,
  type MindMapOrientation,
  type MindMapSide,
} from "./types.ts";

const { maxNodes, maxDepth, maxTextLength, maxIdLength } = MIND_MAP_LIMITS;

export function newMindMapNodeId(): string {
  return randomUuid();
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** One line: runs of white space become one blank, trimmed, cut to 160 code points. */
export function normalizeNodeText(value: unknown): string {
  if (typeof value !== "string") return "";
  return Array.from(value.replace(/\s+/g, " ").trim()).slice(0, maxTextLength).join("");
}

/** Side of a root child without one, by its index. */
export function sideByIndex(index: number): MindMapSide {
  return index % 2 === 0 ? "right" : "left";
}

function readMap(value: unknown): MindMapData {
  const isMap = isRecord(value) && "root" in value;
  const rawRoot = isMap ? value.root : value;
  const orientation: MindMapOrientation = isMap && value.orientation === "vertical" ? "vertical" : "horizontal";
  const seen = new Set<string>();
  let taken = 0;

  const read = (raw: unknown, depth: number): MindMapNode | undefined => {
    if (!isRecord(raw) || taken >= maxNodes) return undefined;
    taken += 1;
    const rawId = raw.id;
    const trimmedLength = typeof rawId === "string" ? rawId.trim().length : 0;
    const id =
      typeof rawId === "string" && trimmedLength >= 1 && trimmedLength <= maxIdLength && !seen.has(rawId)
        ? rawId
        : newMindMapNodeId();
    seen.add(id);
    const text = normalizeNodeText(raw.text);
    const children: MindMapNode[] = [];
    if (depth < maxDepth && Array.isArray(raw.children)) {
      for (const child of raw.children) {
        if (taken >= maxNodes) break;
        const node = read(child, depth + 1);
        if (node) children.push(node);
      }
    }
    const node: MindMapNode = { id, text, collapsed: raw.collapsed === true && children.length > 0, children };
    if (depth === 1 && (raw.side === "left" || raw.side === "right")) node.side = raw.side;
    return node;
  };

  const root = read(rawRoot, 0) ?? {
    id: newMindMapNodeId(),
    text: MIND_MAP_ROOT_TEXT,
    collapsed: false,
    children: [],
  };
  root.children = root.children.map((child, index) => (child.side ? child : { ...child, side: sideByIndex(index) }));
  return { root, orientation };
}

/** Any value (a map or a bare node) to valid mind-map data; never fails. */
export function normalizeMindMap(value: unknown): MindMapData {
  return readMap(value);
}

export function defaultMindMap(orientation: MindMapOrientation = "horizontal"): MindMapData {
  const leaf = (text: string, side: MindMapSide): MindMapNode => ({
    id: newMindMapNodeId(),
    text,
    collapsed: false,
    children: [],
    side,
  });
  return {
    root: {
      id: newMindMapNodeId(),
      text: MIND_MAP_ROOT_TEXT,
      collapsed: false,
      children: [leaf("Ideia 1", "right"), leaf("Ideia 2", "left"), leaf("Ideia 3", "right")],
    },
    orientation,
  };
}

/** Mind-map data from its JSON text; empty or unreadable text gives the default map. */
export function parseMindMap(text: string): MindMapData {
  if (text.trim() === "") return defaultMindMap();
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return defaultMindMap();
  }
  return normalizeMindMap(value);
}

export function serializeMindMap(data: unknown): string {
  return JSON.stringify(normalizeMindMap(data));
}

export function countNodes(root: MindMapNode): number {
  let count = 1;
  for (const child of root.children) count += countNodes(child);
  return count;
}

export function findNode(root: MindMapNode, id: string): MindMapNode | undefined {
  if (root.id === id) return root;
  for (const child of root.children) {
    const found = findNode(child, id);
    if (found) return found;
  }
  return undefined;
}

export function findParent(root: MindMapNode, id: string): MindMapNode | undefined {
  for (const child of root.children) {
    if (child.id === id) return root;
    const found = findParent(child, id);
    if (found) return found;
  }
  return undefined;
}

/** Depth of a node (the root is 0), or undefined when it is not in the map. */
export function nodeDepth(root: MindMapNode, id: string): number | undefined {
  const walk = (node: MindMapNode, depth: number): number | undefined => {
    if (node.id === id) return depth;
    for (const child of node.children) {
      const found = walk(child, depth + 1);
      if (found !== undefined) return found;
    }
    return undefined;
  };
  return walk(root, 0);
}
