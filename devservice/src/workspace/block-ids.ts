import * as Y from "yjs";

/*
 * Whether a page holds a block: comments anchor on block ids, and only blocks the page has may be commented.
 * A page's blocks are in its stored tree (or, for pages saved as HTML only, its HTML) and, while it is shared,
 * in its shared document, which holds edits its stored copy may not have yet.
 */

const HTML_BLOCK_ID = /\bdata-block-id\s*=\s*(?:"([^"]*)"|'([^']*)')/gi;

function inTree(tree: unknown, wanted: string): boolean {
  const stack: unknown[] = [tree];
  while (stack.length > 0) {
    const node = stack.pop();
    if (typeof node !== "object" || node === null) continue;
    const { attrs, content } = node as { attrs?: { blockId?: unknown }; content?: unknown };
    if (typeof attrs?.blockId === "string" && attrs.blockId.toLowerCase() === wanted) return true;
    if (Array.isArray(content)) stack.push(...content);
  }
  return false;
}

function inHtml(html: string, wanted: string): boolean {
  for (const match of html.matchAll(HTML_BLOCK_ID)) if ((match[1] ?? match[2] ?? "").toLowerCase() === wanted) return true;
  return false;
}

function inSharedDocument(doc: Y.Doc, wanted: string): boolean {
  const stack: (Y.XmlElement | Y.XmlText | Y.XmlHook)[] = [...doc.getXmlFragment("body").toArray()];
  while (stack.length > 0) {
    const node = stack.pop()!;
    if (!(node instanceof Y.XmlElement)) continue;
    const id = node.getAttribute("blockId");
    if (typeof id === "string" && id.toLowerCase() === wanted) return true;
    stack.push(...node.toArray());
  }
  return false;
}

export interface PageBlocks {
  stored?: { html: string; json: unknown } | undefined;
  /** The shared document as the service last kept it (a Yjs update), and the live one of an open room. */
  sharedState?: Uint8Array | undefined;
  live?: Y.Doc | null;
}

export function pageHoldsBlock(blockId: string, page: PageBlocks): boolean {
  const wanted = blockId.toLowerCase();
  if (page.stored !== undefined && (inTree(page.stored.json, wanted) || inHtml(page.stored.html, wanted))) return true;
  if (page.live && inSharedDocument(page.live, wanted)) return true;
  if (page.sharedState !== undefined) {
    const doc = new Y.Doc();
    try {
      Y.applyUpdate(doc, page.sharedState);
      return inSharedDocument(doc, wanted);
    } catch {
      return false;
    } finally {
      doc.destroy();
    }
  }
  return false;
}
