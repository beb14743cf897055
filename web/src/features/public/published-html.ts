import DOMPurify from "dompurify";
import { collectAssetIds, LINKED_IMAGES_POLICY, renderStandaloneParts, type PageNode } from "../page";

/*
 * A published page as its frame shows it: the frame's own document (head and an empty body), and the body's
 * pieces of HTML, which enter the frame as sanitised nodes. Whatever the page holds was written by someone
 * else: every piece goes through DOMPurify on both paths (the editor tree rendered by the export, or the stored
 * HTML), once, and only what the rules below let through reaches the frame, which runs no script in any case.
 * The sanitised nodes are moved in as they are, never written out and parsed again.
 */

/** No address of a published page's own carries its link to the places its links and images lead to. */
const NO_REFERRER = '<meta name="referrer" content="no-referrer">';
const LINK_REL = "noopener noreferrer";

const STORED_STYLE = [
  "body{max-width:820px;margin:32px auto 0;padding:0 24px;font:16px/1.65 system-ui,sans-serif;color:#252330}",
  "img{max-width:100%;height:auto}",
].join("\n");

export interface PublishedPageInput {
  title: string;
  html: string;
  json: unknown;
  locale: string;
  /** The address of one of the page's images under the publication's public asset path, or null. */
  assetAddress: (assetId: string) => string | null;
}

const isPageTree = (value: unknown): value is PageNode =>
  typeof value === "object" && value !== null && (value as { type?: unknown }).type === "doc";

/** A piece of a published page's body as sanitised nodes: a fragment of an inert document, ready to move in. */
export type PublishedSanitiser = (html: string) => DocumentFragment;

/**
 * DOMPurify with its HTML profile, which also keeps the image's asset id. What it lets through stays as the
 * author made it: the frame runs no script, and its policy loads nothing but images. A link leaves the frame
 * for a window of its own, without the page's address.
 */
export function publishedSanitiser(): PublishedSanitiser {
  const purifier = DOMPurify();
  purifier.addHook("afterSanitizeAttributes", (node) => {
    const href = node.nodeName === "A" ? node.getAttribute("href") : null;
    if (href !== null && !href.trim().startsWith("#")) {
      node.setAttribute("target", "_blank");
      node.setAttribute("rel", LINK_REL);
    }
  });
  // Markup the sanitiser cannot read lets nothing through.
  return (html) =>
    purifier.sanitize(html, { USE_PROFILES: { html: true }, ADD_ATTR: ["data-asset-id"], RETURN_DOM_FRAGMENT: true }) ??
    document.createDocumentFragment();
}

export interface PublishedPage {
  /** The frame's document: language, policy, no referrer and style, with an empty body. */
  frameDocument: string;
  /**
   * The body's HTML in pieces, in order, not yet sanitised: the tree's top-level blocks (written as they are
   * read), or the stored HTML. Each pass reads them from the start.
   */
  pieces: Iterable<string>;
}

const withEmptyBody = (head: string) => `${head}\n<body></body></html>`;

/** The export's head with the reader's language and no referrer, and its blocks without the export's title. */
function fromTree(input: PublishedPageInput, tree: PageNode): PublishedPage {
  const assets = new Map<string, string>();
  for (const id of collectAssetIds(tree)) {
    const address = input.assetAddress(id);
    if (address !== null) assets.set(id, address);
  }
  const { head, blocks } = renderStandaloneParts(input.title, tree, [], assets, { linkedImages: true });
  const localised = head
    .replace('<html lang="pt-BR">', `<html lang="${escapeAttribute(input.locale)}">`)
    .replace('<meta charset="utf-8">', `<meta charset="utf-8">\n${NO_REFERRER}`);
  return { frameDocument: withEmptyBody(localised), pieces: blocks };
}

function fromStoredHtml(input: PublishedPageInput): PublishedPage {
  const head = [
    "<!doctype html>",
    `<html lang="${escapeAttribute(input.locale)}">`,
    "<head>",
    '<meta charset="utf-8">',
    NO_REFERRER,
    '<meta name="viewport" content="width=device-width,initial-scale=1">',
    `<meta http-equiv="Content-Security-Policy" content="${LINKED_IMAGES_POLICY}">`,
    `<style>\n${STORED_STYLE}\n</style>`,
    "</head>",
  ].join("\n");
  return { frameDocument: withEmptyBody(head), pieces: [input.html] };
}

const escapeAttribute = (value: string): string => value.replace(/[^a-zA-Z0-9-]/g, "");

/** The page from its editor tree when it has one the export can read, else from its stored HTML. */
export function publishedPage(input: PublishedPageInput): PublishedPage {
  if (isPageTree(input.json)) {
    try {
      return fromTree(input, input.json);
    } catch {
      // A tree the export cannot read: the stored HTML stands in.
    }
  }
  return fromStoredHtml(input);
}

/** Blank: no text and nothing drawn (an image, a rule, a table or a field counts as content). */
export function isBlankFragment(fragment: DocumentFragment): boolean {
  if (fragment.querySelector("img, hr, table, input, iframe") !== null) return false;
  return (fragment.textContent ?? "").replace(/[\s\u00a0]/g, "") === "";
}
