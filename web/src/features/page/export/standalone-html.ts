import { normalizeMindMap, type MindMapNode } from "@vindra/board/mind-map";
import type { DocumentMetadata } from "../outside";
import { mentionSegments } from "../mentions/rules";
import { gridTemplate, widthsFor } from "../model/column-widths";
import { kindLabel, normaliseFlow } from "../model/flow";
import { formatEventDate, normaliseTimeline, validDate } from "../model/timeline";
import { CALLOUT_TONES, CELL_BACKGROUNDS, DEFAULT_CALLOUT_EMOJI } from "../model/tables";
import { exportColour, exportFontFamily, exportFontSize, imageDataAddress, webAddress } from "./style-values";
import type { PageNodeType } from "../model/node-types";
import { nodeText, walk, type PageMark, type PageNode } from "./tree";

/*
 * The page as one self-contained HTML document. Its policy lets nothing load: pictures travel inside as data
 * addresses, and pictures kept elsewhere become links, so opening the file makes no network call.
 */

const policyWithImages = (sources: string) =>
  `default-src 'none'; img-src ${sources}; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'`;
export const STANDALONE_POLICY = policyWithImages("data:");
/** The policy of a page shown on the web: its images may come from the service's addresses. */
export const LINKED_IMAGES_POLICY = policyWithImages("https: http: data:");
const UNTITLED = "Sem título";
const LINK_REL = "noreferrer noopener nofollow";

export type ExportDocument = Pick<DocumentMetadata, "id" | "title" | "kind">;

const ESCAPES: Readonly<Record<string, string>> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };
export const escapeHtml = (text: string): string => text.replace(/[&<>"']/g, (c) => ESCAPES[c]!);

const STYLE_SHEET = [
  "body{max-width:820px;margin:48px auto;padding:0 24px;font:16px/1.65 system-ui,sans-serif;color:#252330}",
  "h1,h2,h3{line-height:1.2}",
  "pre{overflow:auto;background:#f4f2f7;padding:16px;border-radius:8px}",
  "blockquote{border-left:3px solid #806fe0;padding-left:16px;margin-left:0}",
  "table{border-collapse:collapse;width:100%}td,th{border:1px solid #ddd;padding:8px;text-align:left;vertical-align:top}",
  "img{max-width:100%;height:auto}",
  ".reference,.unknown,.board-embed{border:1px solid #ddd5ef;border-radius:8px;padding:12px;margin:12px 0}",
  ".board-embed{background:#faf8ff}",
  ".reference small,.unknown small,.board-embed small{display:block;color:#716b7d}",
  ".tasks{list-style:none;padding-left:0}.tasks li{display:flex;gap:8px}",
  ".mention{border-radius:4px;padding:0 3px;background:#eee9fb;color:#5b47bf;font-weight:600;white-space:nowrap}",
  ".callout{display:flex;gap:12px;border:1px solid #ddd5ef;border-radius:10px;padding:14px}",
  ".callout-emoji{font-size:20px}",
  ".callout-info{background:#eef4ff}.callout-success{background:#edf9f0}.callout-warning{background:#fff8e6}",
  ".callout-danger{background:#fff0f0}.callout-neutral{background:#f5f4f7}",
  ".columns{display:grid;gap:24px}.column{min-width:0}",
  ".columns-2{grid-template-columns:repeat(2,minmax(0,1fr))}.columns-3{grid-template-columns:repeat(3,minmax(0,1fr))}",
  ".columns-4{grid-template-columns:repeat(4,minmax(0,1fr))}.columns-5{grid-template-columns:repeat(5,minmax(0,1fr))}",
  "@media (max-width:640px){.columns,.columns-2,.columns-3,.columns-4,.columns-5{grid-template-columns:1fr!important}}",
  "details{border:1px solid #e5e1ec;border-radius:8px;padding:10px 14px;margin:12px 0}",
  "summary{cursor:pointer;font-weight:600}.details-content{margin-top:8px}",
  ".toc,.mindmap,.timeline,.flowchart{border:1px solid #e5e1ec;border-radius:8px;padding:14px 18px;margin:16px 0}",
  ".toc ol{list-style:none;padding-left:0}.toc a{color:#5b48b8;text-decoration:none}",
  ".mindmap ul{list-style:none;padding-left:18px}.mindmap ul ul li{position:relative}",
  ".mindmap ul ul li::before{content:'';position:absolute;left:-12px;top:0.8em;width:8px;border-top:1px solid #d9d2e8}",
  ".mindmap>ul{padding-left:0}",
  ".timeline ol{list-style:none;padding-left:0}",
  ".timeline li{display:grid;gap:10px;border-left:3px solid #806fe0;padding-left:12px;margin:8px 0}",
  ".timeline time{font-size:12px;font-weight:600;color:#716b7d}.timeline p{margin:0;color:#4f485b}",
  ".flowchart li{border:1px solid #e5e1ec;border-radius:6px;padding:7px 10px;margin:6px 0}",
  ".flow-kind{display:inline-block;min-width:62px;font-size:11px;text-transform:uppercase;font-weight:700;color:#716b7d}",
  ".flow-links li{color:#4f485b}",
].join("\n");

const TONES: readonly string[] = CALLOUT_TONES.map((entry) => entry.tone);
const CELL_COLOURS: ReadonlyMap<string, string> = new Map(
  CELL_BACKGROUNDS.filter((entry) => entry.token !== "default").map((entry) => [entry.token, entry.value]),
);
const REFERENCE_KINDS: Readonly<Record<string, string>> = { page: "Página", collection: "Coleção", board: "Quadro" };
const IMAGE_MARGINS: Readonly<Record<string, string>> = {
  left: "margin-right:auto",
  center: "margin-left:auto;margin-right:auto",
  right: "margin-left:auto;margin-right:0",
};

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);
const integerAbove1 = (value: unknown): number | null =>
  typeof value === "number" && Number.isInteger(value) && value > 1 ? value : null;

interface Heading {
  number: number;
  level: number;
  text: string;
}

interface Context {
  documents: ReadonlyMap<string, ExportDocument>;
  assets: ReadonlyMap<string, string>;
  linkedImages: boolean;
  headings: readonly Heading[];
  /** Which heading the walk reached: headings are numbered in document order. */
  headingAt: number;
}

const headingLevel = (value: unknown): number =>
  typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 6 ? value : 2;

/** The headings with text, numbered from 1 in document order. */
function headingsOf(root: PageNode): Heading[] {
  const headings: Heading[] = [];
  for (const node of walk(root)) {
    if (node.type !== "heading") continue;
    const title = nodeText(node).trim();
    if (title !== "") headings.push({ number: headings.length + 1, level: headingLevel(node.attrs?.level), text: title });
  }
  return headings;
}

function alignStyle(attrs: Record<string, unknown> | undefined): string {
  const align = attrs?.textAlign;
  return align === "left" || align === "center" || align === "right" || align === "justify" ? ` style="text-align:${align}"` : "";
}

/** The text with its mention tokens as chips: tokens are found in the raw text, then every piece is escaped. */
function textHtml(value: string): string {
  return mentionSegments(value)
    .map((segment) =>
      segment.kind === "text" ? escapeHtml(segment.text) : `<span class="mention">@${escapeHtml(segment.displayName)}</span>`,
    )
    .join("");
}

const SIMPLE_MARKS: Readonly<Record<string, string>> = {
  bold: "strong",
  italic: "em",
  underline: "u",
  strike: "s",
  code: "code",
  subscript: "sub",
  superscript: "sup",
};

function wrapMark(inner: string, mark: PageMark): string {
  const tag = SIMPLE_MARKS[mark.type];
  if (tag !== undefined) return `<${tag}>${inner}</${tag}>`;
  if (mark.type === "highlight") {
    const colour = exportColour(mark.attrs?.color);
    return colour === null ? `<mark>${inner}</mark>` : `<mark style="background-color:${escapeHtml(colour)}">${inner}</mark>`;
  }
  if (mark.type === "textStyle") {
    const declarations = [
      ["color", exportColour(mark.attrs?.color)],
      ["font-family", exportFontFamily(mark.attrs?.fontFamily)],
      ["font-size", exportFontSize(mark.attrs?.fontSize)],
    ].filter((entry): entry is [string, string] => entry[1] !== null);
    if (declarations.length === 0) return inner;
    return `<span style="${escapeHtml(declarations.map(([name, value]) => `${name}:${value}`).join(";"))}">${inner}</span>`;
  }
  if (mark.type === "link") {
    const href = webAddress(mark.attrs?.href);
    return href === null ? inner : `<a href="${escapeHtml(href)}" rel="${LINK_REL}">${inner}</a>`;
  }
  return inner;
}

function imageHtml(node: PageNode, context: Context): string {
  const attrs = node.attrs ?? {};
  const alt = text(attrs.alt) ?? "Imagem";
  const assetId = text(attrs.assetId);
  const mapped = assetId === null ? undefined : context.assets.get(assetId);
  // On the web a picture may come from its address; a file to keep carries only what it holds.
  const linked = context.linkedImages ? webAddress(assetId !== null ? mapped : attrs.src) : null;
  const source = (assetId !== null ? imageDataAddress(mapped) : imageDataAddress(attrs.src)) ?? linked;
  if (source === null) {
    const remote = assetId === null ? webAddress(attrs.src) : null;
    return remote === null
      ? "<p>[Imagem indisponível]</p>"
      : `<p><a href="${escapeHtml(remote)}" rel="${LINK_REL}">${escapeHtml(alt)}</a></p>`;
  }
  const style = ["display:block", "max-width:100%", "height:auto"];
  const width = attrs.width;
  if (typeof width === "number" && width >= 40 && width <= 2400) style.push(`width:${Math.round(width)}px`);
  const margin = IMAGE_MARGINS[typeof attrs.align === "string" ? attrs.align : ""];
  if (margin !== undefined) style.push(margin);
  return `<img src="${escapeHtml(source)}" alt="${escapeHtml(alt)}" style="${style.join(";")}">`;
}

function mindMapItem(node: MindMapNode): string {
  const children = node.children.length === 0 ? "" : `<ul>${node.children.map(mindMapItem).join("")}</ul>`;
  return `<li>${escapeHtml(node.text || UNTITLED)}${children}</li>`;
}

function timelineHtml(data: unknown): string {
  const { events } = normaliseTimeline(data);
  if (events.length === 0) return `<section class="timeline"><strong>Linha do tempo</strong><p>Nenhum evento.</p></section>`;
  const items = events.map((event) => {
    const date = validDate(event.date);
    const time = date === "" ? "<time>" : `<time datetime="${date}">`;
    const description = event.description.split(/\r?\n/).map(escapeHtml).join("<br>");
    return `<li>${time}${escapeHtml(formatEventDate(event.date))}</time><strong>${escapeHtml(event.title || UNTITLED)}</strong><p>${description}</p></li>`;
  });
  return `<section class="timeline"><strong>Linha do tempo</strong><ol>${items.join("")}</ol></section>`;
}

function flowHtml(data: unknown): string {
  const { nodes, edges } = normaliseFlow(data);
  const names = new Map(nodes.map((node) => [node.id, node.text || UNTITLED]));
  const list =
    nodes.length === 0
      ? "<p>Nenhum nó.</p>"
      : `<ol>${nodes.map((node) => `<li><span class="flow-kind">${escapeHtml(kindLabel(node.kind))}</span> ${escapeHtml(node.text || UNTITLED)}</li>`).join("")}</ol>`;
  const name = (id: string) => escapeHtml(names.get(id) ?? "Nó removido");
  const links =
    edges.length === 0
      ? ""
      : `<div class="flow-links"><strong>Conexões</strong><ul>${edges.map((edge) => `<li>${name(edge.from)} → ${name(edge.to)}</li>`).join("")}</ul></div>`;
  return `<figure class="flowchart"><figcaption>Diagrama de fluxo</figcaption>${list}${links}</figure>`;
}

function tocHtml(headings: readonly Heading[]): string {
  if (headings.length === 0) return `<nav class="toc"><strong>Sumário</strong><p>Sem títulos nesta página.</p></nav>`;
  const items = headings.map(
    (heading) =>
      `<li style="margin-left:${(heading.level - 1) * 16}px"><a href="#secao-${heading.number}">${escapeHtml(heading.text)}</a></li>`,
  );
  return `<nav class="toc"><strong>Sumário</strong><ol>${items.join("")}</ol></nav>`;
}

function cellHtml(node: PageNode, tag: "td" | "th", inner: string): string {
  const attrs = node.attrs ?? {};
  let extra = "";
  const colspan = integerAbove1(attrs.colspan);
  const rowspan = integerAbove1(attrs.rowspan);
  if (colspan !== null) extra += ` colspan="${colspan}"`;
  if (rowspan !== null) extra += ` rowspan="${rowspan}"`;
  const background = typeof attrs.background === "string" ? CELL_COLOURS.get(attrs.background) : undefined;
  if (background !== undefined) extra += ` style="background-color:${background}"`;
  return `<${tag}${extra}>${inner}</${tag}>`;
}

type ExportForm = (node: PageNode, attrs: Record<string, unknown>, inner: () => string, context: Context) => string;

const unsupported: ExportForm = (_node, _attrs, inner) =>
  `<div class="unknown">[Bloco não suportado na exportação]${inner()}</div>`;

/** How each node type of a page appears in the standalone HTML. */
const EXPORT_FORMS: Record<PageNodeType, ExportForm> = {
  doc: (_node, _attrs, inner) => inner(),
  text: (node) => (node.marks ?? []).reduce(wrapMark, textHtml(node.text ?? "")),
  paragraph: (_node, attrs, inner) => `<p${alignStyle(attrs)}>${inner()}</p>`,
  heading: (node, attrs, inner, context) => {
    const level = headingLevel(attrs.level);
    const numbered = nodeText(node).trim() !== "" ? context.headings[context.headingAt++] : undefined;
    const id = numbered === undefined ? "" : ` id="secao-${numbered.number}"`;
    return `<h${level}${id}${alignStyle(attrs)}>${inner()}</h${level}>`;
  },
  blockquote: (_node, _attrs, inner) => `<blockquote>${inner()}</blockquote>`,
  bulletList: (_node, _attrs, inner) => `<ul>${inner()}</ul>`,
  listItem: (_node, _attrs, inner) => `<li>${inner()}</li>`,
  tableRow: (_node, _attrs, inner) => `<tr>${inner()}</tr>`,
  orderedList: (_node, attrs, inner) => {
    const start = integerAbove1(attrs.start);
    return `<ol${start === null ? "" : ` start="${start}"`}>${inner()}</ol>`;
  },
  taskList: (_node, _attrs, inner) => `<ul class="tasks">${inner()}</ul>`,
  taskItem: (_node, attrs, inner) =>
    `<li><input type="checkbox" disabled${attrs.checked === true ? " checked" : ""}><div>${inner()}</div></li>`,
  codeBlock: (_node, attrs, inner) => {
    const language = text(attrs.language);
    return `<pre><code${language === null ? "" : ` data-language="${escapeHtml(language)}"`}>${inner()}</code></pre>`;
  },
  hardBreak: () => "<br>",
  horizontalRule: () => "<hr>",
  callout: (_node, attrs, inner) => {
    const tone = typeof attrs.tone === "string" && TONES.includes(attrs.tone) ? attrs.tone : "info";
    const emoji = text(attrs.emoji) ?? DEFAULT_CALLOUT_EMOJI;
    return `<aside class="callout callout-${tone}"><span class="callout-emoji" aria-hidden="true">${escapeHtml(emoji)}</span><div>${inner()}</div></aside>`;
  },
  columnList: (node, attrs, inner) => {
    const count = node.content?.length ?? 0;
    const cols = typeof attrs.cols === "number" && Number.isInteger(attrs.cols) ? attrs.cols : 0;
    const n = count >= 1 && count <= 5 ? count : cols >= 1 && cols <= 5 ? cols : 2;
    const widths = widthsFor(attrs.widths, count);
    const style = widths === null ? "" : ` style="grid-template-columns:${gridTemplate(widths)}"`;
    return `<div class="columns columns-${n}"${style}>${inner()}</div>`;
  },
  column: (_node, _attrs, inner) => `<div class="column">${inner()}</div>`,
  details: (_node, attrs, inner) => `<details${attrs.open === true ? " open" : ""}>${inner()}</details>`,
  detailsSummary: (_node, _attrs, inner) => `<summary>${inner()}</summary>`,
  detailsContent: (_node, _attrs, inner) => `<div class="details-content">${inner()}</div>`,
  tableOfContents: (_node, _attrs, _inner, context) => tocHtml(context.headings),
  table: (_node, _attrs, inner) => `<table><tbody>${inner()}</tbody></table>`,
  tableCell: (node, _attrs, inner) => cellHtml(node, "td", inner()),
  tableHeader: (node, _attrs, inner) => cellHtml(node, "th", inner()),
  image: (node, _attrs, _inner, context) => imageHtml(node, context),
  documentReference: (_node, attrs, _inner, context) => {
    const target = context.documents.get(text(attrs.targetId) ?? "");
    const label =
      target === undefined
        ? "Documento indisponível"
        : `Referência — ${REFERENCE_KINDS[target.kind] ?? "Página"}: ${target.title.trim() || UNTITLED}`;
    return `<aside class="reference">${escapeHtml(label)}<small>(conteúdo não incluído)</small></aside>`;
  },
  boardEmbed: (_node, attrs, _inner, context) => {
    const board = context.documents.get(text(attrs.boardId) ?? "");
    const title = board?.title.trim() || text(attrs.boardTitle)?.trim() || "Quadro";
    return `<aside class="board-embed"><strong>Quadro incorporado</strong> ${escapeHtml(title)}<small>(interativo apenas no Vindra)</small></aside>`;
  },
  mindMap: (_node, attrs) =>
    `<nav class="mindmap"><strong>Mapa mental</strong><ul>${mindMapItem(normalizeMindMap(attrs.data).root)}</ul></nav>`,
  timeline: (_node, attrs) => timelineHtml(attrs.data),
  flowDiagram: (_node, attrs) => flowHtml(attrs.data),
  collectionView: unsupported,
};

function renderNode(node: PageNode, context: Context): string {
  const type = node.type ?? "";
  const form = Object.hasOwn(EXPORT_FORMS, type) ? EXPORT_FORMS[type as PageNodeType] : unsupported;
  return form(node, node.attrs ?? {}, () => (node.content ?? []).map((child) => renderNode(child, context)).join(""), context);
}

export interface StandaloneOptions {
  /**
   * Pictures may be web addresses, loaded when the page is shown (the assets' public addresses, and pictures
   * placed by address), instead of data carried inside.
   */
  linkedImages?: boolean;
}

export interface StandaloneParts {
  /** The document up to the end of its head: language, policy, title and style sheet. */
  head: string;
  /**
   * The page's blocks as HTML, in order: the top-level blocks of a whole page, else the one node given. Each
   * pass renders them afresh, one at a time, so a viewer can show the first before the rest are written.
   */
  blocks: Iterable<string>;
}

/** The standalone document in parts, so that a viewer can show the first blocks before it has the rest. */
export function renderStandaloneParts(
  title: string,
  tree: PageNode,
  documents: readonly ExportDocument[],
  assets: ReadonlyMap<string, string>,
  options: StandaloneOptions = {},
): StandaloneParts {
  const linkedImages = options.linkedImages === true;
  const known = new Map(documents.map((document) => [document.id, document]));
  const headings = headingsOf(tree);
  const head = [
    "<!doctype html>",
    '<html lang="pt-BR">',
    "<head>",
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width,initial-scale=1">',
    `<meta http-equiv="Content-Security-Policy" content="${linkedImages ? LINKED_IMAGES_POLICY : STANDALONE_POLICY}">`,
    `<title>${standaloneHeading(title)}</title>`,
    `<style>\n${STYLE_SHEET}\n</style>`,
    "</head>",
  ].join("\n");
  const nodes = tree.type === "doc" ? (tree.content ?? []) : [tree];
  const blocks = {
    *[Symbol.iterator]() {
      // Headings are numbered as the walk meets them: every pass counts from the first.
      const context: Context = { documents: known, assets, linkedImages, headings, headingAt: 0 };
      for (const node of nodes) yield renderNode(node, context);
    },
  };
  return { head, blocks };
}

const standaloneHeading = (title: string): string => escapeHtml(title.trim() || UNTITLED);

/** The page as a standalone HTML document: title, fixed policy and style sheet, then the rendered tree. */
export function renderStandaloneHtml(
  title: string,
  tree: PageNode,
  documents: readonly ExportDocument[],
  assets: ReadonlyMap<string, string>,
  options: StandaloneOptions = {},
): string {
  const { head, blocks } = renderStandaloneParts(title, tree, documents, assets, options);
  return [head, "<body>", `<h1>${standaloneHeading(title)}</h1>`, [...blocks].join(""), "</body>", "</html>", ""].join("\n");
}

/** The distinct asset ids of the page's images, in order of first appearance. */
export function collectAssetIds(tree: PageNode): string[] {
  const ids = new Set<string>();
  for (const node of walk(tree)) {
    const assetId = node.type === "image" ? text(node.attrs?.assetId) : null;
    if (assetId !== null) ids.add(assetId);
  }
  return [...ids];
}

const RESERVED_NAME = /^(?:con|prn|aux|nul|com[1-9]|lpt[1-9])(?:\..*)?$/i;

/** The HTML export's file name: the title made safe for every common file system. */
export function standaloneFileName(title: string): string {
  const name = Array.from(
    title
      .trim()
      .replace(/[<>:"/\\|?*\u0000-\u001f]/g, "-")
      .replace(/[.\s]+$/, ""),
  )
    .slice(0, 100)
    .join("");
  return `${name === "" || RESERVED_NAME.test(name) ? "pagina-vindra" : name}.html`;
}
