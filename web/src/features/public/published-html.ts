import DOMPurify from "dompurify";
import { collectAssetIds, LINKED_IMAGES_POLICY, renderStandaloneHtml, type PageNode } from "../page";

/*
 * A published page as the one HTML document its frame shows. Whatever the page holds was written by someone
 * else: the body goes through DOMPurify on both paths (the editor tree rendered by the export, or the stored
 * HTML), and only what the rules below let through reaches the frame, which runs no script in any case.
 */

/** No address of a published page's own carries its link to the places its links and images lead to. */
const NO_REFERRER = '<meta name="referrer" content="no-referrer">';
const LINK_REL = "noopener noreferrer";
const LINK_PROTOCOLS = /^(?:https?|mailto):/i;
/** Declarations that could load or run something: CSS escapes are refused too, as they could spell either. */
const UNSAFE_STYLE = /url\s*\(|@import|expression\s*\(|\\|javascript:/i;
const IMAGE_DATA = /^data:image\/(?:png|jpeg|gif|webp);base64,[a-z0-9+/=\s]+$/i;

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
  /** The start every public image address shares; images from anywhere else are dropped. */
  assetPrefix: string;
}

const isPageTree = (value: unknown): value is PageNode =>
  typeof value === "object" && value !== null && (value as { type?: unknown }).type === "doc";

function allowedImage(source: string, assetPrefix: string): boolean {
  const address = source.trim();
  return IMAGE_DATA.test(address) || (address.startsWith(assetPrefix) && !address.slice(assetPrefix.length).includes(".."));
}

function allowedLink(href: string): boolean {
  const address = href.trim();
  return address.startsWith("#") || LINK_PROTOCOLS.test(address);
}

/** The body's markup through DOMPurify's HTML profile and the rules of a published page. */
export function sanitisePublishedBody(html: string, assetPrefix: string): string {
  const purifier = DOMPurify();
  purifier.addHook("uponSanitizeElement", (node, data) => {
    if (data.tagName === "style" && UNSAFE_STYLE.test(node.textContent ?? "")) node.parentNode?.removeChild(node);
  });
  purifier.addHook("afterSanitizeAttributes", (node) => {
    const style = node.getAttribute("style");
    if (style !== null && UNSAFE_STYLE.test(style)) node.removeAttribute("style");
    if (node.nodeName === "A") {
      const href = node.getAttribute("href");
      if (href === null || !allowedLink(href)) {
        node.removeAttribute("href");
        node.removeAttribute("target");
      } else if (!href.trim().startsWith("#")) {
        node.setAttribute("target", "_blank");
        node.setAttribute("rel", LINK_REL);
      }
    }
    if (node.nodeName === "IMG") {
      node.removeAttribute("srcset");
      const source = node.getAttribute("src");
      if (source === null || !allowedImage(source, assetPrefix)) node.parentNode?.removeChild(node);
    }
  });
  return purifier.sanitize(html, {
    USE_PROFILES: { html: true },
    ADD_ATTR: ["data-asset-id", "target"],
    FORBID_TAGS: ["form", "button", "select", "textarea", "video", "audio", "source", "track", "picture"],
    FORBID_ATTR: ["srcset", "action", "formaction", "ping", "background", "poster"],
  });
}

/** The head the export wrote, then the sanitised body: the title of the page is the viewer's own. */
function fromTree(input: PublishedPageInput, tree: PageNode): string {
  const assets = new Map<string, string>();
  for (const id of collectAssetIds(tree)) {
    const address = input.assetAddress(id);
    if (address !== null) assets.set(id, address);
  }
  const exported = renderStandaloneHtml(input.title, tree, [], assets, { linkedImages: true });
  const bodyStart = exported.indexOf("<body>") + "<body>".length;
  const bodyEnd = exported.lastIndexOf("</body>");
  const head = exported
    .slice(0, bodyStart)
    .replace('<html lang="pt-BR">', `<html lang="${escapeAttribute(input.locale)}">`)
    .replace('<meta charset="utf-8">', `<meta charset="utf-8">\n${NO_REFERRER}`);
  const body = exported.slice(bodyStart, bodyEnd).replace(/^\s*<h1>[\s\S]*?<\/h1>/, "");
  return `${head}\n${sanitisePublishedBody(body, input.assetPrefix)}\n</body>\n</html>\n`;
}

function fromStoredHtml(input: PublishedPageInput): string {
  return [
    "<!doctype html>",
    `<html lang="${escapeAttribute(input.locale)}">`,
    "<head>",
    '<meta charset="utf-8">',
    NO_REFERRER,
    '<meta name="viewport" content="width=device-width,initial-scale=1">',
    `<meta http-equiv="Content-Security-Policy" content="${LINKED_IMAGES_POLICY}">`,
    `<style>\n${STORED_STYLE}\n</style>`,
    "</head>",
    "<body>",
    sanitisePublishedBody(input.html, input.assetPrefix),
    "</body>",
    "</html>",
    "",
  ].join("\n");
}

const escapeAttribute = (value: string): string => value.replace(/[^a-zA-Z0-9-]/g, "");

/** The frame's document, or null when the page has nothing to show. */
export function publishedPageDocument(input: PublishedPageInput): string | null {
  let document: string | null = null;
  if (isPageTree(input.json)) {
    try {
      document = fromTree(input, input.json);
    } catch {
      // A tree the export cannot read: the stored HTML stands in.
    }
  }
  document ??= fromStoredHtml(input);
  const body = document.slice(document.indexOf("<body>") + "<body>".length, document.lastIndexOf("</body>"));
  return isBlank(body) ? null : document;
}

/** Blank: no text and nothing drawn (an image, a rule, a table or a field counts as content). */
function isBlank(body: string): boolean {
  if (/<(?:img|hr|table|input|iframe)\b/i.test(body)) return false;
  return body.replace(/<[^>]*>/g, "").replace(/&nbsp;|\s/g, "") === "";
}
