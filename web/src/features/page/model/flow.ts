import { newItemId } from "./ids";
import { isRecord, oneLine, readId } from "./text";

/* The flow diagram block: a small acyclic graph of steps. Every operation answers new data. */

export const FLOW_KINDS = ["start", "process", "decision", "end"] as const;
export type FlowKind = (typeof FLOW_KINDS)[number];

export interface FlowNode {
  id: string;
  kind: FlowKind;
  text: string;
}

export interface FlowEdge {
  id: string;
  from: string;
  to: string;
}

export interface FlowDiagramData {
  nodes: FlowNode[];
  edges: FlowEdge[];
}

export const FLOW_LIMITS = { nodes: 60, edges: 120, text: 120, id: 80, nodesRead: 120, edgesRead: 360 } as const;

export type FlowError = "limit" | "missing" | "self" | "duplicate" | "cycle";

export interface FlowResult {
  data: FlowDiagramData;
  focus: string | null;
  error?: FlowError;
}

const KIND_LABELS: Record<FlowKind, string> = { start: "Início", process: "Etapa", decision: "Decisão", end: "Fim" };
const DEFAULT_TEXTS: Record<FlowKind, string> = {
  start: "Começar",
  process: "Nova etapa",
  decision: "Nova decisão",
  end: "Concluir",
};

export const kindLabel = (kind: FlowKind): string => KIND_LABELS[kind];
/** The text of a new node; "Concluir" is shown as it is in every language. */
export const defaultText = (kind: FlowKind): string => DEFAULT_TEXTS[kind];

const isKind = (value: unknown): value is FlowKind => (FLOW_KINDS as readonly unknown[]).includes(value);

export function defaultFlow(): FlowDiagramData {
  const nodes = (["start", "process", "end"] as const).map((kind) => ({ id: newItemId(), kind, text: defaultText(kind) }));
  return {
    nodes,
    edges: [
      { id: newItemId(), from: nodes[0]!.id, to: nodes[1]!.id },
      { id: newItemId(), from: nodes[1]!.id, to: nodes[2]!.id },
    ],
  };
}

/** Whether a path of edges leads from `from` to `to`. */
function reaches(edges: readonly FlowEdge[], from: string, to: string): boolean {
  const next = new Map<string, string[]>();
  for (const edge of edges) next.set(edge.from, [...(next.get(edge.from) ?? []), edge.to]);
  const seen = new Set<string>([from]);
  const stack = [from];
  while (stack.length > 0) {
    const at = stack.pop()!;
    if (at === to) return true;
    for (const following of next.get(at) ?? []) {
      if (!seen.has(following)) {
        seen.add(following);
        stack.push(following);
      }
    }
  }
  return false;
}

/** Reads any value into a diagram that keeps every limit; a value without a node list is the default. */
export function normaliseFlow(value: unknown): FlowDiagramData {
  if (!isRecord(value) || !Array.isArray(value.nodes)) return defaultFlow();
  const nodes: FlowNode[] = [];
  const nodeIds = new Set<string>();
  const renamed = new Map<string, string>();
  for (const raw of value.nodes.slice(0, FLOW_LIMITS.nodesRead)) {
    if (nodes.length >= FLOW_LIMITS.nodes) break;
    if (!isRecord(raw)) continue;
    const given = readId(raw.id, FLOW_LIMITS.id);
    const id = given !== null && !nodeIds.has(given) ? given : newItemId();
    if (typeof raw.id === "string" && !renamed.has(raw.id)) renamed.set(raw.id, id);
    nodeIds.add(id);
    nodes.push({ id, kind: isKind(raw.kind) ? raw.kind : "process", text: oneLine(raw.text, FLOW_LIMITS.text) });
  }
  const edges: FlowEdge[] = [];
  const edgeIds = new Set<string>();
  const pairs = new Set<string>();
  const rawEdges = Array.isArray(value.edges) ? value.edges.slice(0, FLOW_LIMITS.edgesRead) : [];
  for (const raw of rawEdges) {
    if (!isRecord(raw) || typeof raw.from !== "string" || typeof raw.to !== "string") continue;
    const from = renamed.get(raw.from);
    const to = renamed.get(raw.to);
    if (from === undefined || to === undefined || from === to) continue;
    const pair = `${from}\n${to}`;
    if (pairs.has(pair) || edges.length >= FLOW_LIMITS.edges || reaches(edges, to, from)) continue;
    const given = readId(raw.id, FLOW_LIMITS.id);
    const id = given !== null && !edgeIds.has(given) ? given : newItemId();
    edgeIds.add(id);
    pairs.add(pair);
    edges.push({ id, from, to });
  }
  return { nodes, edges };
}

/** Attribute text to data; absent or unreadable text is the default diagram. */
export function parseFlow(text: string | null | undefined): FlowDiagramData {
  if (!text) return defaultFlow();
  try {
    return normaliseFlow(JSON.parse(text));
  } catch {
    return defaultFlow();
  }
}

export const serialiseFlow = (data: unknown): string => JSON.stringify(normaliseFlow(data));
export const nodeCount = (data: FlowDiagramData): number => data.nodes.length;
export const edgeCount = (data: FlowDiagramData): number => data.edges.length;

const refuse = (data: FlowDiagramData, error: FlowError): FlowResult => ({ data, focus: null, error });
const hasNode = (data: FlowDiagramData, id: string) => data.nodes.some((node) => node.id === id);

export function addNode(data: FlowDiagramData, options: { parentId?: string; kind?: FlowKind; text?: string } = {}): FlowResult {
  if (data.nodes.length >= FLOW_LIMITS.nodes) return refuse(data, "limit");
  const { parentId } = options;
  if (parentId !== undefined && !hasNode(data, parentId)) return refuse(data, "missing");
  if (parentId !== undefined && data.edges.length >= FLOW_LIMITS.edges) return refuse(data, "limit");
  const kind = options.kind && isKind(options.kind) ? options.kind : "process";
  const node: FlowNode = {
    id: newItemId(),
    kind,
    text: options.text === undefined ? defaultText(kind) : oneLine(options.text, FLOW_LIMITS.text),
  };
  const edges = parentId === undefined ? data.edges : [...data.edges, { id: newItemId(), from: parentId, to: node.id }];
  return { data: { nodes: [...data.nodes, node], edges }, focus: node.id };
}

export function updateNode(data: FlowDiagramData, id: string, changes: { kind?: unknown; text?: string }): FlowResult {
  const node = data.nodes.find((candidate) => candidate.id === id);
  if (!node) return refuse(data, "missing");
  const kind = isKind(changes.kind) ? changes.kind : node.kind;
  const text = changes.text === undefined ? node.text : oneLine(changes.text, FLOW_LIMITS.text);
  if (kind === node.kind && text === node.text) return { data, focus: id };
  return {
    data: { ...data, nodes: data.nodes.map((candidate) => (candidate === node ? { id, kind, text } : candidate)) },
    focus: id,
  };
}

export function connect(data: FlowDiagramData, from: string, to: string): FlowResult {
  if (!hasNode(data, from) || !hasNode(data, to)) return refuse(data, "missing");
  if (from === to) return refuse(data, "self");
  if (data.edges.length >= FLOW_LIMITS.edges) return refuse(data, "limit");
  if (data.edges.some((edge) => edge.from === from && edge.to === to)) return refuse(data, "duplicate");
  if (reaches(data.edges, to, from)) return refuse(data, "cycle");
  return { data: { ...data, edges: [...data.edges, { id: newItemId(), from, to }] }, focus: to };
}

export function removeEdge(data: FlowDiagramData, edgeId: string): FlowResult {
  if (!data.edges.some((edge) => edge.id === edgeId)) return refuse(data, "missing");
  return { data: { ...data, edges: data.edges.filter((edge) => edge.id !== edgeId) }, focus: null };
}

/** Removes a node and bridges each of its predecessors to each of its successors where that stays valid. */
export function deleteNode(data: FlowDiagramData, id: string): FlowResult {
  if (!hasNode(data, id)) return refuse(data, "missing");
  const predecessors = [...new Set(data.edges.filter((edge) => edge.to === id).map((edge) => edge.from))];
  const successors = [...new Set(data.edges.filter((edge) => edge.from === id).map((edge) => edge.to))];
  const edges = data.edges.filter((edge) => edge.from !== id && edge.to !== id);
  for (const p of predecessors) {
    for (const s of successors) {
      if (p === s || edges.length >= FLOW_LIMITS.edges) continue;
      if (edges.some((edge) => edge.from === p && edge.to === s) || reaches(edges, s, p)) continue;
      edges.push({ id: newItemId(), from: p, to: s });
    }
  }
  const nodes = data.nodes.filter((node) => node.id !== id);
  const present = (candidate: string) => nodes.some((node) => node.id === candidate);
  const focus = predecessors.find(present) ?? successors.find(present) ?? null;
  return { data: { nodes, edges }, focus };
}

export interface FlowLayout {
  positions: Map<string, { x: number; y: number; level: number; row: number }>;
  width: number;
  height: number;
  levels: number;
}

export const FLOW_GEOMETRY = { margin: 26, nodeWidth: 200, nodeHeight: 84, columnGap: 84, rowGap: 28 } as const;

/** Levels by the longest path that reaches each node (Kahn's order), rows in list order within a level. */
export function layoutFlow(data: FlowDiagramData): FlowLayout {
  const { margin, nodeWidth, nodeHeight, columnGap, rowGap } = FLOW_GEOMETRY;
  const level = new Map<string, number>();
  const incoming = new Map<string, number>(data.nodes.map((node) => [node.id, 0]));
  for (const edge of data.edges) incoming.set(edge.to, (incoming.get(edge.to) ?? 0) + 1);
  const queue = data.nodes.filter((node) => incoming.get(node.id) === 0).map((node) => node.id);
  for (const id of queue) level.set(id, 0);
  for (let at = 0; at < queue.length; at += 1) {
    const id = queue[at]!;
    for (const edge of data.edges) {
      if (edge.from !== id) continue;
      level.set(edge.to, Math.max(level.get(edge.to) ?? 0, (level.get(id) ?? 0) + 1));
      const left = (incoming.get(edge.to) ?? 0) - 1;
      incoming.set(edge.to, left);
      if (left === 0) queue.push(edge.to);
    }
  }
  const rows = new Map<number, number>();
  const positions: FlowLayout["positions"] = new Map();
  for (const node of data.nodes) {
    const nodeLevel = level.get(node.id) ?? 0;
    const row = rows.get(nodeLevel) ?? 0;
    rows.set(nodeLevel, row + 1);
    positions.set(node.id, {
      x: margin + nodeLevel * (nodeWidth + columnGap),
      y: margin + row * (nodeHeight + rowGap),
      level: nodeLevel,
      row,
    });
  }
  if (data.nodes.length === 0) return { positions, width: 0, height: 0, levels: 0 };
  const levels = Math.max(...rows.keys()) + 1;
  const rowCount = Math.max(...rows.values());
  return {
    positions,
    levels,
    width: 2 * margin + levels * nodeWidth + (levels - 1) * columnGap,
    height: 2 * margin + rowCount * nodeHeight + (rowCount - 1) * rowGap,
  };
}
