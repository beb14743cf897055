/* Links to one block of a page: the page address with the block id in the query parameter `block`. */

const BLOCK_ID = /^[A-Za-z0-9_-]{1,128}$/;

/** The block id a link carries, trimmed; anything else counts as absent. */
export function parseBlockParam(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const id = value.trim();
  return BLOCK_ID.test(id) ? id : null;
}

/** A copy of the route's search record without `block`. */
export function withoutBlockParam<Search extends Record<string, unknown>>(search: Search): Omit<Search, "block"> {
  const { block: _block, ...rest } = search;
  return rest;
}

/** The page address without `token`, `content` and the fragment, with one parameter set. */
export function pageLink(url: string, name: "block" | "comment", value: string): string {
  const link = new URL(url);
  link.searchParams.delete("token");
  link.searchParams.delete("content");
  link.searchParams.set(name, value);
  link.hash = "";
  return link.toString();
}

/** The page address without `token`, `content` and the fragment, with `block` set to the id. */
export const buildBlockLink = (url: string, id: string): string => pageLink(url, "block", id);

/** Writes a text to the clipboard: the asynchronous clipboard first, then a hidden text area and the copy command. */
export async function copyToClipboard(text: string): Promise<boolean> {
  try {
    if (typeof navigator !== "undefined" && navigator.clipboard) {
      await navigator.clipboard.writeText(text);
      return true;
    }
  } catch {
    // The older way below may still work.
  }
  if (typeof document === "undefined") return false;
  const area = document.createElement("textarea");
  area.value = text;
  area.readOnly = true;
  area.setAttribute("aria-hidden", "true");
  area.style.position = "fixed";
  area.style.opacity = "0";
  area.style.pointerEvents = "none";
  document.body.append(area);
  const focused = document.activeElement;
  try {
    area.select();
    return document.execCommand("copy");
  } catch {
    return false;
  } finally {
    area.remove();
    if (focused instanceof HTMLElement) focused.focus({ preventScroll: true });
  }
}

export async function copyBlockLink(url: string, id: string): Promise<{ ok: boolean; url: string }> {
  const link = buildBlockLink(url, id);
  return { ok: await copyToClipboard(link), url: link };
}
