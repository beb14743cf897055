import { isRecord } from "./text.ts";

/* The text-only preview of a referenced page: its first blocks, within a small budget. */

export type PreviewBlock =
  { kind: "heading"; level: 1 | 2 | 3; text: string } | { kind: "quote" | "code" | "list-item" | "paragraph"; text: string };

export const PREVIEW_LIMITS = { blocks: 10, characters: 1500, depth: 12 } as const;

const BLOCK_TYPES = new Set([
  "paragraph",
  "heading",
  "bulletList",
  "orderedList",
  "taskList",
  "listItem",
  "taskItem",
  "blockquote",
  "callout",
  "codeBlock",
  "details",
  "detailsSummary",
  "detailsContent",
  "table",
  "tableRow",
  "tableCell",
  "tableHeader",
]);
const CONTAINERS = new Set(["table", "tableRow", "details", "detailsContent", "doc"]);
const LIST_ITEMS = new Set(["listItem", "taskItem", "detailsSummary", "tableCell", "tableHeader"]);

const children = (node: Record<string, unknown>): unknown[] => (Array.isArray(node.content) ? node.content : []);
const squash = (text: string) => text.replace(/\s+/g, " ").trim();

function textBelow(node: unknown, depth: number): string {
  if (!isRecord(node) || depth > PREVIEW_LIMITS.depth) return "";
  if (node.type === "text") return typeof node.text === "string" ? node.text : "";
  return children(node)
    .map((child) => textBelow(child, depth + 1))
    .join(" ");
}

function headingLevel(node: Record<string, unknown>): 1 | 2 | 3 {
  const level = isRecord(node.attrs) ? node.attrs.level : undefined;
  return level === 1 || level === 2 || level === 3 ? level : 2;
}

function blockOf(type: string, node: Record<string, unknown>, text: string): PreviewBlock {
  if (type === "heading") return { kind: "heading", level: headingLevel(node), text };
  if (type === "blockquote" || type === "callout") return { kind: "quote", text };
  if (type === "codeBlock") return { kind: "code", text };
  if (LIST_ITEMS.has(type)) return { kind: "list-item", text };
  return { kind: "paragraph", text };
}

function treeBlocks(tree: unknown): PreviewBlock[] {
  const blocks: PreviewBlock[] = [];
  const walk = (node: unknown, depth: number): void => {
    if (blocks.length >= PREVIEW_LIMITS.blocks || !isRecord(node) || depth > PREVIEW_LIMITS.depth) return;
    const type = typeof node.type === "string" ? node.type : "";
    if (type === "text" || type === "hardBreak") return;
    const walkContent = () => {
      for (const child of children(node)) {
        if (blocks.length >= PREVIEW_LIMITS.blocks) return;
        walk(child, depth + 1);
      }
    };
    if (!BLOCK_TYPES.has(type) || type.endsWith("List") || CONTAINERS.has(type)) return walkContent();
    const text = squash(textBelow(node, 0));
    if (text === "") return walkContent();
    blocks.push(blockOf(type, node, text));
  };
  walk(tree, 0);
  return blocks;
}

const ENTITIES: Record<string, string> = { "&nbsp;": " ", "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&#39;": "'" };

/** Lines of the page's HTML as plain text: tags dropped, never parsed into a document. */
function htmlLines(html: string): string[] {
  const text = html
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<\/(?:p|div|li|h[1-4]|blockquote|pre|tr)\s*>/gi, "\n")
    .replace(/<li(?:\s[^>]*)?>/gi, "• ")
    .replace(/<[^>]*>/g, "")
    .replace(/&(?:nbsp|amp|lt|gt|quot|#39);/g, (entity) => ENTITIES[entity] ?? entity);
  return text
    .split("\n")
    .map((line) => line.replace(/[ \t\f\v\r\u00a0]+/g, " ").trim())
    .filter((line) => line !== "");
}

/** At most ten text blocks of a page, from its editor tree or, failing that, its HTML, within 1,500 characters. */
export function pagePreviewBlocks(tree: unknown, html: string): PreviewBlock[] {
  let blocks = treeBlocks(tree);
  if (blocks.length === 0 && html.trim() !== "") {
    blocks = htmlLines(html)
      .slice(0, PREVIEW_LIMITS.blocks)
      .map((text) => ({ kind: "paragraph", text }));
  }
  const budgeted: PreviewBlock[] = [];
  let used = 0;
  for (const block of blocks) {
    if (used >= PREVIEW_LIMITS.characters) break;
    const left = PREVIEW_LIMITS.characters - used;
    if (block.text.length > left) {
      budgeted.push({ ...block, text: `${block.text.slice(0, left - 1).trimEnd()}…` });
      used = PREVIEW_LIMITS.characters;
    } else {
      budgeted.push(block);
      used += block.text.length;
    }
  }
  return budgeted;
}
