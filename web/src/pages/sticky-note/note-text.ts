/*
 * A sticky note shows its page as plain text: one line per block going in, one paragraph per line coming
 * out. Only a page made of plain paragraphs comes back unchanged, so only such a page is written from here.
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

/** The note's text as the page's HTML: a paragraph per line. */
export function noteHtmlFromText(text: string): string {
  if (text === "") return "<p></p>";
  return linesOf(text)
    .map((line) => `<p>${line.replace(/[&<>"']/g, (character) => ESCAPES[character] ?? character)}</p>`)
    .join("");
}

export interface NoteTextNode {
  type: "text";
  text: string;
}
export interface NoteParagraph {
  type: "paragraph";
  content?: NoteTextNode[];
}
export interface NoteDoc {
  type: "doc";
  content: NoteParagraph[];
}

/** The note's text as the page's editor tree: a paragraph per line, an empty line an empty paragraph. */
export function noteDocFromText(text: string): NoteDoc {
  return {
    type: "doc",
    content: linesOf(text).map((line): NoteParagraph =>
      line === "" ? { type: "paragraph" } : { type: "paragraph", content: [{ type: "text", text: line }] },
    ),
  };
}

const PLAIN_HTML = /^(?:<p>(?:[^<]|<br\s*\/?>)*<\/p>)*$/;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const noAttributes = (node: Record<string, unknown>) =>
  !isRecord(node.attrs) || Object.values(node.attrs).every((value) => value === null);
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
 * Whether the page is plain paragraphs of unformatted text, which the note can write back without losing
 * anything: headings, lists, marks, images, tables, embeds or block ids (which links and comments point at)
 * would be flattened by the first keystroke. The stored tree, when there is one, must be as plain.
 */
export function keepsAsPlainText(content: { html: string; json: unknown }): boolean {
  if (!PLAIN_HTML.test(content.html.trim())) return false;
  if (!isRecord(content.json) || content.json.type !== "doc") return true;
  return (
    content.json.content === undefined || (Array.isArray(content.json.content) && content.json.content.every(plainParagraph))
  );
}
