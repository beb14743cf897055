// What changed between two saved scenes of a board: the items added, removed, moved, resized or with new text,
// ranked by their first change, and the summary the comparison shows.
import type { BoardEdge, BoardElement, BoardScene } from "@vindra/board";

export const SCENE_CHANGES = ["added", "removed", "moved", "resized", "text"] as const;
export type SceneChange = (typeof SCENE_CHANGES)[number];

export interface SceneDifferenceItem {
  kind: "element" | "edge";
  id: string;
  /** The element type (the custom type for custom elements), or "edge". */
  type: string;
  title: string;
  /** In the order of SCENE_CHANGES. */
  changes: SceneChange[];
}

export type ChangeCounts = Record<SceneChange, number>;

export interface ComparisonSummary {
  counts: ChangeCounts;
  /** How many items changed. */
  total: number;
  shown: SceneDifferenceItem[];
  more: boolean;
}

export const SUMMARY_ITEMS = 8;

const firstLine = (text: string) => (text.split("\n")[0] ?? "").trim();

/** The text an element carries, as the comparison reads it. */
export function elementText(element: BoardElement): string {
  switch (element.type) {
    case "card":
      return `${element.title}\n${element.body}`;
    case "text":
    case "note":
      return element.text;
    case "image":
      return element.alt;
    case "mindmap":
      return JSON.stringify(element.data);
    case "pen":
      return "";
    default:
      return element.label;
  }
}

export function elementTitle(element: BoardElement): string {
  switch (element.type) {
    case "card":
      return firstLine(element.title) || firstLine(element.body);
    case "text":
    case "note":
      return firstLine(element.text);
    case "image":
      return firstLine(element.alt);
    case "mindmap":
      return "Mapa mental";
    case "pen":
      return "";
    default:
      return firstLine(element.label);
  }
}

const typeOf = (element: BoardElement) => (element.type === "custom" ? element.customType : element.type);

function elementChanges(before: BoardElement, after: BoardElement): SceneChange[] {
  const changes: SceneChange[] = [];
  if (before.x !== after.x || before.y !== after.y) changes.push("moved");
  if (before.width !== after.width || before.height !== after.height) changes.push("resized");
  if (elementText(before) !== elementText(after)) changes.push("text");
  return changes;
}

const rank = (item: SceneDifferenceItem) => SCENE_CHANGES.indexOf(item.changes[0] ?? "text");

/** The items that differ from the older scene to the newer one, by first change, then edges first, then id. */
export function diffScenes(older: BoardScene, newer: BoardScene): SceneDifferenceItem[] {
  const items: SceneDifferenceItem[] = [];
  const element = (record: BoardElement, changes: SceneChange[]) =>
    items.push({ kind: "element", id: record.id, type: typeOf(record), title: elementTitle(record), changes });
  const edge = (record: BoardEdge, changes: SceneChange[]) =>
    items.push({ kind: "edge", id: record.id, type: "edge", title: firstLine(record.label), changes });

  const newElements = new Map(newer.elements.map((record) => [record.id, record]));
  const oldElementIds = new Set(older.elements.map((record) => record.id));
  for (const before of older.elements) {
    const after = newElements.get(before.id);
    if (!after) element(before, ["removed"]);
    else {
      const changes = elementChanges(before, after);
      if (changes.length > 0) element(after, changes);
    }
  }
  for (const after of newer.elements) if (!oldElementIds.has(after.id)) element(after, ["added"]);

  const newEdges = new Map(newer.edges.map((record) => [record.id, record]));
  const oldEdgeIds = new Set(older.edges.map((record) => record.id));
  for (const before of older.edges) {
    const after = newEdges.get(before.id);
    if (!after) edge(before, ["removed"]);
    else if (after.label !== before.label) edge(after, ["text"]);
  }
  for (const after of newer.edges) if (!oldEdgeIds.has(after.id)) edge(after, ["added"]);

  return items.sort(
    (a, b) =>
      rank(a) - rank(b) || (a.kind === b.kind ? 0 : a.kind === "edge" ? -1 : 1) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0),
  );
}

export function summarise(items: readonly SceneDifferenceItem[]): ComparisonSummary {
  const counts: ChangeCounts = { added: 0, removed: 0, moved: 0, resized: 0, text: 0 };
  for (const item of items) for (const change of item.changes) counts[change] += 1;
  return { counts, total: items.length, shown: items.slice(0, SUMMARY_ITEMS), more: items.length > SUMMARY_ITEMS };
}

const TYPE_LABELS: Readonly<Record<string, string>> = {
  edge: "Conexão",
  rectangle: "Retângulo",
  ellipse: "Elipse",
  diamond: "Losango",
  text: "Texto",
  note: "Nota",
  pen: "Desenho",
  image: "Imagem",
  card: "Cartão",
  frame: "Seção",
  mindmap: "Mapa mental",
};

/** The type's name in the list of changed items (pt-BR; the screen translates it). */
export const typeLabel = (type: string): string => TYPE_LABELS[type] ?? "Elemento";

export const CHANGE_LABELS: Readonly<Record<SceneChange, string>> = {
  added: "Adicionado",
  removed: "Removido",
  moved: "Movido",
  resized: "Redimensionado",
  text: "Texto alterado",
};

/** The word after a count in the summary: singular for exactly one (pt-BR; the screen translates it). */
export function countWord(change: SceneChange, count: number): string {
  const one = count === 1;
  switch (change) {
    case "added":
      return one ? "adicionado" : "adicionados";
    case "removed":
      return one ? "removido" : "removidos";
    case "moved":
      return one ? "movido" : "movidos";
    case "resized":
      return one ? "redimensionado" : "redimensionados";
    case "text":
      return "com texto alterado";
  }
}
