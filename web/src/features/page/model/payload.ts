import type { JSONContent } from "@tiptap/core";

/* The page body as it travels to and from the workspace service. */

export const PAGE_FORMAT = "vindra.page.html";
export const PAGE_FORMAT_VERSION = 1;
export const EMPTY_PAGE_HTML = "<p></p>";

export interface PagePayload {
  format: typeof PAGE_FORMAT;
  formatVersion: typeof PAGE_FORMAT_VERSION;
  documentId: string;
  generation: number;
  schemaVersion: number;
  html: string;
  json?: unknown;
}

/** Writers send both forms when they have an editor. */
export function buildPagePayload(
  document: { id: string; generation: number; contentSchemaVersion: number },
  body: { html: string; json?: JSONContent },
): PagePayload {
  return {
    format: PAGE_FORMAT,
    formatVersion: PAGE_FORMAT_VERSION,
    documentId: document.id,
    generation: document.generation,
    schemaVersion: document.contentSchemaVersion,
    html: body.html,
    ...(body.json === undefined ? {} : { json: body.json }),
  };
}

/** What an editor loads: the tree when the stored one is usable, else the HTML, else an empty paragraph. */
export type PageBody = { kind: "json"; json: JSONContent } | { kind: "html"; html: string };

const isTree = (value: unknown): value is JSONContent =>
  typeof value === "object" && value !== null && !Array.isArray(value) && (value as { type?: unknown }).type === "doc";

export function readPageBody(content: { html: string; json: unknown }): PageBody {
  if (isTree(content.json)) return { kind: "json", json: content.json };
  return { kind: "html", html: content.html.trim() === "" ? EMPTY_PAGE_HTML : content.html };
}
