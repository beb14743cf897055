import type { Node as PMNode } from "@tiptap/pm/model";
import { carriesBlockId } from "./names";
import { isRecord } from "./text";

/** Formats a Portuguese source text with its placeholders; the caller may pass its translator instead. */
export type Translator = (text: string, params?: Record<string, string>) => string;

const fill: Translator = (text, params) =>
  text.replace(/\{\{\s*([\w.-]+)\s*\}\}/g, (whole, name: string) => params?.[name] ?? whole);

/** One block as listed for links and comments. */
export interface BlockOutlineEntry {
  id: string;
  pos: number;
  type: string;
  text: string;
}

const LABEL_MAX = 120;

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();

function firstNonBlank(items: unknown, read: (item: Record<string, unknown>) => unknown): string {
  if (!Array.isArray(items)) return "";
  for (const item of items) {
    if (!isRecord(item)) continue;
    const value = read(item);
    if (typeof value === "string" && value.trim() !== "") return value.trim();
  }
  return "";
}

/** The label of a block: its text, cut to 120 characters, or a name for blocks without text. */
export function blockLabel(node: PMNode, tr: Translator = fill): string {
  const text = collapse(node.textContent);
  if (text !== "") {
    const characters = Array.from(text);
    return characters.length > LABEL_MAX ? tr("{{value1}}…", { value1: characters.slice(0, LABEL_MAX).join("") }) : text;
  }
  const named = (bare: string, withValue: string, value: string) => (value === "" ? tr(bare) : tr(withValue, { value1: value }));
  const data: unknown = node.attrs.data;
  switch (node.type.name) {
    case "image":
      return named("Imagem", "Imagem: {{value1}}", typeof node.attrs.alt === "string" ? node.attrs.alt.trim() : "");
    case "horizontalRule":
      return tr("Divisor");
    case "documentReference":
      return tr("Referência a documento");
    case "mindMap": {
      const root = isRecord(data) && isRecord(data.root) ? data.root.text : undefined;
      return named("Mapa mental", "Mapa mental: {{value1}}", typeof root === "string" ? root.trim() : "");
    }
    case "boardEmbed":
      return named(
        "Quadro incorporado",
        "Quadro incorporado: {{value1}}",
        typeof node.attrs.boardTitle === "string" ? node.attrs.boardTitle.trim() : "",
      );
    case "timeline":
      return named(
        "Linha do tempo",
        "Linha do tempo: {{value1}}",
        firstNonBlank(isRecord(data) ? data.events : undefined, (event) => event.title),
      );
    case "flowDiagram":
      return named(
        "Diagrama de fluxo",
        "Diagrama de fluxo: {{value1}}",
        firstNonBlank(isRecord(data) ? data.nodes : undefined, (flowNode) => flowNode.text),
      );
    default:
      return node.type.name;
  }
}

export const blockIdOf = (node: PMNode): string | null =>
  carriesBlockId(node.type.name) && typeof node.attrs.blockId === "string" && node.attrs.blockId !== ""
    ? node.attrs.blockId
    : null;

/** Every block that already carries an id, in document order. */
export function listBlocks(doc: PMNode, tr: Translator = fill): BlockOutlineEntry[] {
  const entries: BlockOutlineEntry[] = [];
  doc.descendants((node, pos) => {
    const id = blockIdOf(node);
    if (id !== null) entries.push({ id, pos, type: node.type.name, text: blockLabel(node, tr) });
    return !node.isTextblock;
  });
  return entries;
}

/** The block with that id, or none. */
export function findBlock(doc: PMNode, id: string, tr: Translator = fill): BlockOutlineEntry | null {
  let found: BlockOutlineEntry | null = null;
  doc.descendants((node, pos) => {
    if (found !== null) return false;
    if (blockIdOf(node) === id) {
      found = { id, pos, type: node.type.name, text: blockLabel(node, tr) };
      return false;
    }
    return !node.isTextblock;
  });
  return found;
}
