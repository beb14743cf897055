/*
 * A sticky note shows its page as plain text: one line per block going in, one paragraph per line coming
 * out, each with the block id its line keeps. Only a page made of plain paragraphs comes back unchanged, so
 * only such a page is written from here.
 */

const NAMED: Readonly<Record<string, string>> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: " " };

function decodeReference(whole: string, body: string): string {
  if (body.startsWith("#")) {
    const hex = body[1] === "x" || body[1] === "X";
    const code = Number.parseInt(body.slice(hex ? 2 : 1), hex ? 16 : 10);
    // Beyond the last code point, or a lone half of a surrogate pair, it stays as written.
    if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return whole;
    return String.fromCodePoint(code);
  }
  return NAMED[body.toLowerCase()] ?? whole;
}

/** The page's HTML as the note's text. */
export function noteTextFromHtml(html: string): string {
  return html
    .replace(/<(script|style)\b[^>]*>[\s\S]*?<\/\1\s*>/gi, "")
    .replace(/<br\s*\/?>/gi, "\n")
    .replace(/<\/(?:p|div|h[1-6]|li|blockquote|pre|tr)\s*>/gi, "\n")
    .replace(/<[^>]*>/g, "")
    .replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|[A-Za-z][A-Za-z0-9]*);/g, decodeReference)
    .replace(/\n{3,}/g, "\n\n")
    .replace(/[ \t]+\n/g, "\n")
    .replace(/\n+$/, "");
}

const ESCAPES: Readonly<Record<string, string>> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

const linesOf = (text: string) => text.replace(/\r\n?/g, "\n").split("\n");

const escape = (text: string) => text.replace(/[&<>"']/g, (character) => ESCAPES[character] ?? character);
const idOf = (ids: readonly (string | null)[] | undefined, at: number) => ids?.[at] ?? null;

/** The note's text as the page's HTML: a paragraph per line, with the block id given for it. */
export function noteHtmlFromText(text: string, ids?: readonly (string | null)[]): string {
  const lines = text === "" ? [""] : linesOf(text);
  return lines
    .map((line, at) => {
      const id = idOf(ids, at);
      return `<p${id === null ? "" : ` data-block-id="${escape(id)}"`}>${escape(line)}</p>`;
    })
    .join("");
}

export interface NoteTextNode {
  type: "text";
  text: string;
}
export interface NoteParagraph {
  type: "paragraph";
  attrs?: { blockId: string };
  content?: NoteTextNode[];
}
export interface NoteDoc {
  type: "doc";
  content: NoteParagraph[];
}

/** The note's text as the page's editor tree: a paragraph per line, an empty line an empty paragraph. */
export function noteDocFromText(text: string, ids?: readonly (string | null)[]): NoteDoc {
  return {
    type: "doc",
    content: linesOf(text).map((line, at): NoteParagraph => {
      const id = idOf(ids, at);
      return {
        type: "paragraph",
        ...(id === null ? {} : { attrs: { blockId: id } }),
        ...(line === "" ? {} : { content: [{ type: "text", text: line }] }),
      };
    }),
  };
}

const PLAIN_HTML = /^(?:<p(?:\s+data-block-id="[^"<>]*")?\s*>(?:[^<]|<br\s*\/?>)*<\/p>)*$/;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
/** No attribute set, but the block id links and comments point at, which the note keeps. */
const noAttributes = (node: Record<string, unknown>) =>
  !isRecord(node.attrs) ||
  Object.entries(node.attrs).every(([name, value]) => value === null || (name === "blockId" && typeof value === "string"));
/** Unformatted text or a line break inside a paragraph. */
const plainText = (node: unknown) =>
  isRecord(node) &&
  (node.type === "text" || node.type === "hardBreak") &&
  noAttributes(node) &&
  (node.marks === undefined || (Array.isArray(node.marks) && node.marks.length === 0));
const plainParagraph = (node: unknown) =>
  isRecord(node) &&
  node.type === "paragraph" &&
  noAttributes(node) &&
  (node.content === undefined || (Array.isArray(node.content) && node.content.every(plainText)));

/**
 * Whether the page is plain paragraphs of unformatted text (each with its block id), which the note can write
 * back without losing anything: headings, lists, marks, images, tables or embeds would be flattened by the
 * first keystroke. The stored tree, when there is one, must be as plain.
 */
export function keepsAsPlainText(content: { html: string; json: unknown }): boolean {
  if (!PLAIN_HTML.test(content.html.trim())) return false;
  if (!isRecord(content.json) || content.json.type !== "doc") return true;
  return (
    content.json.content === undefined || (Array.isArray(content.json.content) && content.json.content.every(plainParagraph))
  );
}
