import { htmlTags, tagAttribute, tagHasWord } from "../html-scan.js";

/*
 * Whether a page shows a collection's view: a collection block of the page names the collection and the view,
 * or names the collection alone and the view is the collection's first (what such a block shows).
 */

interface Embed {
  readonly collectionId: string | null;
  readonly viewId: string | null;
}

const BLOCK_ATTRIBUTE = "data-vindra-collection";

/** The collection blocks of stored HTML: `<div …>` tags carrying the block's attribute. */
function embedsInHtml(html: string): Embed[] {
  const found: Embed[] = [];
  for (const { start, end } of htmlTags(html)) {
    const tag = html.slice(start, end);
    if (!/^<div\b/i.test(tag) || !tagHasWord(tag, BLOCK_ATTRIBUTE)) continue;
    const attribute = (name: string) => tagAttribute(tag, name)?.toLowerCase() || null;
    found.push({ collectionId: attribute("data-collection-id"), viewId: attribute("data-view-id") });
  }
  return found;
}

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value.toLowerCase() : null);

/** The collection blocks of an editor tree, walked without recursion. */
function embedsInTree(json: unknown): Embed[] {
  const found: Embed[] = [];
  const pending: unknown[] = [json];
  for (let node = pending.pop(); node !== undefined; node = pending.pop()) {
    if (typeof node !== "object" || node === null) continue;
    const { type, attrs, content } = node as { type?: unknown; attrs?: Record<string, unknown>; content?: unknown };
    if (type === "collectionView" && attrs !== undefined) {
      found.push({ collectionId: text(attrs.collectionId), viewId: text(attrs.viewId) });
    }
    if (Array.isArray(content)) pending.push(...content);
  }
  return found;
}

export function embedsView(html: string, json: unknown, collectionId: string, viewId: string, isFirstView: boolean): boolean {
  return [...embedsInHtml(html), ...embedsInTree(json)].some(
    (embed) => embed.collectionId === collectionId && (embed.viewId === viewId || (embed.viewId === null && isFirstView)),
  );
}
