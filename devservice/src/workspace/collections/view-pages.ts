/*
 * Whether a page shows a collection's view: a collection block of the page names the collection and the view,
 * or names the collection alone and the view is the collection's first (what such a block shows).
 */

interface Embed {
  readonly collectionId: string | null;
  readonly viewId: string | null;
}

const BLOCK_TAG = /<div\b[^>]*\bdata-vindra-collection\b[^>]*>/gi;

function attribute(tag: string, name: string): string | null {
  const match = new RegExp(`\\b${name}="([^"]*)"`, "i").exec(tag);
  return match?.[1] === undefined || match[1] === "" ? null : match[1].toLowerCase();
}

function embedsInHtml(html: string): Embed[] {
  return [...html.matchAll(BLOCK_TAG)].map(([tag]) => ({
    collectionId: attribute(tag, "data-collection-id"),
    viewId: attribute(tag, "data-view-id"),
  }));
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
