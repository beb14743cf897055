import { z } from "zod";
import { PAGE_CONTENT_LIMITS } from "@vindra/contract";
import { PAGE_TREE_LIMITS, pageTreeExcess } from "../outside";
import { MIND_MAP_LIMITS } from "@vindra/board/mind-map";
import { PAGE_MARK_TYPES, PAGE_NODE_TYPES } from "../model/node-types";
import { safeLinkHref } from "../model/safe";
import { exportColour, exportFontFamily, exportFontSize, imageDataAddress, webAddress } from "./style-values";
import type { PageMark, PageNode } from "./tree";

/*
 * The portable page file: the page tree in a small envelope, written by the export and read back by the
 * import. One validation serves both, so what the export writes the import reads back unchanged, and a file
 * from elsewhere brings only the page's own blocks, marks and checked values.
 */

export const PORTABLE_FORMAT = "vindra.page.document";
export const PORTABLE_FORMAT_VERSION = 1;
export const PORTABLE_MEDIA_TYPE = "application/json;charset=utf-8";
export const PORTABLE_LIMITS = {
  nodes: 20_000,
  depth: PAGE_TREE_LIMITS.depth,
  attributeDepth: 8,
  title: 300,
  /** Files above this are refused before they are read: the content's own request limit. */
  fileBytes: PAGE_CONTENT_LIMITS.requestBytes,
} as const;
/** A mind map nests two levels of data for each of its levels, beyond the general attribute depth. */
const MIND_MAP_DATA_DEPTH = 4 + 2 * MIND_MAP_LIMITS.maxDepth;

export interface PortablePageFile {
  format: typeof PORTABLE_FORMAT;
  formatVersion: typeof PORTABLE_FORMAT_VERSION;
  schemaVersion: number;
  title: string;
  document: PageNode;
}

/** Every node and mark type of a page leaves in the file and comes back; nothing else enters. */
export const PORTABLE_NODE_TYPES: ReadonlySet<string> = new Set(Object.keys(PAGE_NODE_TYPES));
export const PORTABLE_MARK_TYPES: ReadonlySet<string> = new Set(PAGE_MARK_TYPES);

export const PORTABLE_ERRORS = {
  notJson: "O arquivo não é um JSON válido",
  formatVersion: "Esta versão do formato de página não é suportada",
  schemaVersion: "A página usa um schema que o Vindra ainda não abre",
  notDocument: "O arquivo não contém um documento de página do Vindra",
  invalidNode: "O documento contém um bloco inválido",
  unsupportedNode: "Bloco não suportado: ",
  tooManyNodes: "O documento excede o limite de blocos para importação",
  tooDeep: "O documento excede a profundidade máxima de blocos",
  unsupportedMark: "Marca não suportada",
  attributesTooDeep: "Os dados de um bloco excedem a profundidade permitida",
  invalidAttribute: "Os dados de um bloco contêm um valor inválido",
  tooLarge: "O arquivo excede o tamanho permitido para importação",
  tableTooLarge: "Uma tabela do documento excede o tamanho permitido para importação",
  textTooLarge: "O texto do documento excede o tamanho permitido para importação",
} as const;

export class PortableFileError extends Error {}

const fail = (message: string): never => {
  throw new PortableFileError(message);
};

type Json = null | string | number | boolean | Json[] | { [key: string]: Json };
const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
/** Keys that would reach an object's prototype when copied. */
const UNSAFE_KEYS = new Set(["__proto__", "constructor", "prototype"]);

/**
 * A copy of an attribute value of plain data, at most `depth` levels of arrays and objects. An absent value
 * (undefined) reads as JSON writes it: null in an array, left out of an object.
 */
function attributeValue(value: unknown, depth: number): Json {
  if (value === null || value === undefined) return null;
  if (typeof value === "string" || typeof value === "boolean") return value;
  if (typeof value === "number") return Number.isFinite(value) ? value : fail(PORTABLE_ERRORS.invalidAttribute);
  if (Array.isArray(value) || isObject(value)) {
    if (depth <= 0) fail(PORTABLE_ERRORS.attributesTooDeep);
    if (Array.isArray(value)) return value.map((item) => attributeValue(item, depth - 1));
    const copy: { [key: string]: Json } = {};
    for (const [key, item] of Object.entries(value)) {
      if (!UNSAFE_KEYS.has(key) && item !== undefined) copy[key] = attributeValue(item, depth - 1);
    }
    return copy;
  }
  return fail(PORTABLE_ERRORS.invalidAttribute);
}

function attributes(type: string, value: Record<string, unknown>): Record<string, Json> {
  const copy: Record<string, Json> = {};
  for (const [key, item] of Object.entries(value)) {
    if (UNSAFE_KEYS.has(key) || item === undefined) continue;
    const depth = type === "mindMap" && key === "data" ? MIND_MAP_DATA_DEPTH : PORTABLE_LIMITS.attributeDepth;
    copy[key] = attributeValue(item, depth);
  }
  // Addresses and style values pass only in the forms the editor and the HTML export accept.
  if (type === "image" && "src" in copy && copy.src !== null) copy.src = imageDataAddress(copy.src) ?? webAddress(copy.src);
  return copy;
}

/** The mark, its checked values kept; none when nothing of a link's address is usable. */
function mark(value: unknown, belowRoot: boolean): PageMark | null {
  const type = isObject(value) && typeof value.type === "string" ? value.type : null;
  if (type === null || !PORTABLE_MARK_TYPES.has(type)) {
    fail(belowRoot ? `${PORTABLE_ERRORS.unsupportedMark} (${type ?? "desconhecida"})` : PORTABLE_ERRORS.unsupportedMark);
  }
  const result: PageMark = { type: type! };
  const attrs = isObject(value) && isObject(value.attrs) ? attributes(type!, value.attrs) : null;
  if (type === "link") {
    if (attrs === null || safeLinkHref(attrs.href) === null) return null;
    attrs.href = safeLinkHref(attrs.href);
  }
  if (attrs !== null) {
    if ("color" in attrs) attrs.color = exportColour(attrs.color);
    if ("fontFamily" in attrs) attrs.fontFamily = exportFontFamily(attrs.fontFamily);
    if ("fontSize" in attrs) attrs.fontSize = exportFontSize(attrs.fontSize);
    result.attrs = attrs;
  }
  return result;
}

/** Validates the tree and copies only its known parts; throws the first rule it breaks. */
export function validatePageTree(root: unknown): PageNode {
  if (!isObject(root) || root.type !== "doc") fail(PORTABLE_ERRORS.notDocument);
  let count = 0;
  const copy = (value: unknown, depth: number): PageNode => {
    if (!isObject(value) || typeof value.type !== "string") return fail(PORTABLE_ERRORS.invalidNode);
    const type = value.type;
    if (!PORTABLE_NODE_TYPES.has(type)) fail(PORTABLE_ERRORS.unsupportedNode + type);
    if (++count > PORTABLE_LIMITS.nodes) fail(PORTABLE_ERRORS.tooManyNodes);
    if (depth > PORTABLE_LIMITS.depth) fail(PORTABLE_ERRORS.tooDeep);
    const node: PageNode = { type };
    if (typeof value.text === "string") node.text = value.text;
    if (isObject(value.attrs)) node.attrs = attributes(type, value.attrs);
    if (Array.isArray(value.marks)) {
      node.marks = value.marks.map((item) => mark(item, depth > 0)).filter((item): item is PageMark => item !== null);
    }
    if (Array.isArray(value.content)) node.content = value.content.map((child) => copy(child, depth + 1));
    return node;
  };
  return copy(root, 0);
}

const cutTitle = (title: string): string => Array.from(title.trim()).slice(0, PORTABLE_LIMITS.title).join("");

/** The portable file of a page; throws when the tree breaks a rule. */
export function buildPortablePageFile(title: string, tree: unknown, schemaVersion: number): PortablePageFile {
  return {
    format: PORTABLE_FORMAT,
    formatVersion: PORTABLE_FORMAT_VERSION,
    schemaVersion,
    title: cutTitle(title),
    document: validatePageTree(tree),
  };
}

/** The file's text: two-space indentation and a final line feed. */
export const portableFileText = (file: PortablePageFile): string => `${JSON.stringify(file, null, 2)}\n`;

const envelopeSchema = z.looseObject({
  format: z.literal(PORTABLE_FORMAT),
  formatVersion: z.unknown().optional(),
  schemaVersion: z.unknown().optional(),
  title: z.unknown().optional(),
  document: z.unknown().optional(),
});

/**
 * The tree as the import takes it: checked, and within what a page takes at once, as a paste is. A page's export
 * may hold more (it grew edit by edit, up to the file's own 20,000 nodes); its file is refused here with the
 * reason, since drawing it all at once keeps the program's web view busy for most of a minute.
 */
function importedTree(root: unknown): PageNode {
  const tree = validatePageTree(root);
  const excess = pageTreeExcess(tree);
  if (excess === "nodes") fail(PORTABLE_ERRORS.tooManyNodes);
  if (excess === "table") fail(PORTABLE_ERRORS.tableTooLarge);
  if (excess === "text") fail(PORTABLE_ERRORS.textTooLarge);
  return tree;
}

/** Reads a portable file, or a bare page tree; throws a `PortableFileError` with the reason. */
export function parsePortablePageFile(text: string): PortablePageFile {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return fail(PORTABLE_ERRORS.notJson);
  }
  const envelope = envelopeSchema.safeParse(value);
  if (!envelope.success) {
    return { format: PORTABLE_FORMAT, formatVersion: 1, schemaVersion: 1, title: "", document: importedTree(value) };
  }
  const { formatVersion, schemaVersion, title, document } = envelope.data;
  if (formatVersion !== PORTABLE_FORMAT_VERSION) fail(PORTABLE_ERRORS.formatVersion);
  if (schemaVersion !== 1) fail(PORTABLE_ERRORS.schemaVersion);
  return {
    format: PORTABLE_FORMAT,
    formatVersion: PORTABLE_FORMAT_VERSION,
    schemaVersion: 1,
    title: typeof title === "string" ? title : "",
    document: importedTree(document),
  };
}

/** Reads a chosen file, refusing one above the size limit before reading any of it. */
export async function readPortablePageFile(file: Blob): Promise<PortablePageFile> {
  if (file.size > PORTABLE_LIMITS.fileBytes) fail(PORTABLE_ERRORS.tooLarge);
  return parsePortablePageFile(await file.text());
}

/** The portable file's name: the title in plain ASCII, "pagina" when nothing is left. */
export function portableFileName(title: string): string {
  const slug = title
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .replace(/[^A-Za-z0-9._-]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60)
    .toLowerCase();
  return `${slug || "pagina"}.vindra.json`;
}
