/*
 * Checks for every attribute that ends up in a style or an address. Content reaches the editor from peers,
 * pasted HTML and stored trees as well as from its own controls, so each is checked again when rendered.
 */

const HEX = /^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;
const FUNCTIONAL = /^(?:rgba?|hsla?)\(\s*[0-9.]+(?:deg|%)?(?:\s*[,/\s]\s*[0-9.]+%?){2,3}\s*\)$/i;
const NAMED = /^[a-z]{3,24}$/i;

/** A colour as hex, rgb(), hsl() or a plain colour name; anything else is none. */
export function safeColor(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const color = value.trim();
  return HEX.test(color) || FUNCTIONAL.test(color) || NAMED.test(color) ? color : null;
}

const FONT_FAMILY = /^[\p{L}\p{N} ,'"_-]{1,200}$/u;

/** A font list of names, quotes, commas and blanks: nothing that could end the declaration. */
export function safeFontFamily(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const family = value.trim();
  return FONT_FAMILY.test(family) ? family : null;
}

const FONT_SIZE = /^\d{1,3}(?:\.\d{1,2})?(?:px|pt|em|rem|%)$/;

export function safeFontSize(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const size = value.trim();
  return FONT_SIZE.test(size) ? size : null;
}

export const TEXT_ALIGNS = ["left", "center", "right", "justify"] as const;
export type TextAlign = (typeof TEXT_ALIGNS)[number];

export function safeTextAlign(value: unknown): TextAlign | null {
  return (TEXT_ALIGNS as readonly unknown[]).includes(value) ? (value as TextAlign) : null;
}

export const CELL_ALIGNS = ["left", "center", "right"] as const;
export type CellAlign = (typeof CELL_ALIGNS)[number];

export function safeCellAlign(value: unknown): CellAlign | null {
  return (CELL_ALIGNS as readonly unknown[]).includes(value) ? (value as CellAlign) : null;
}

const DATA_IMAGE = /^data:image\/(?:png|jpeg|webp|gif);base64,[A-Za-z0-9+/=\s]+$/i;

/** An http or https address, or a base64 data address of a PNG, JPEG, WebP or GIF picture. */
export function safeImageSrc(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const src = value.trim();
  if (src === "") return null;
  if (/^data:/i.test(src)) return DATA_IMAGE.test(src) ? src : null;
  return hasProtocol(src, ["http:", "https:"]) ? src : null;
}

const LINK_PROTOCOLS = ["http:", "https:", "mailto:", "tel:"];

/** A link address: http, https, mailto or tel, absolute. */
export function safeLinkHref(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const href = value.trim();
  return href !== "" && hasProtocol(href, LINK_PROTOCOLS) ? href : null;
}

function hasProtocol(address: string, protocols: readonly string[]): boolean {
  // Browsers drop tabs and line breaks anywhere in an address, so "java\tscript:" must not slip through.
  if (/[\u0000-\u001f\u007f]/.test(address)) return false;
  try {
    return protocols.includes(new URL(address).protocol);
  } catch {
    return false;
  }
}

/** Pixel widths of a table cell's columns: whole positive numbers, else none. */
export function safeColwidth(value: unknown): number[] | null {
  if (!Array.isArray(value) || value.length === 0) return null;
  const widths = value.map((width) => (typeof width === "number" ? width : Number.NaN));
  return widths.every((width) => Number.isInteger(width) && width > 0 && width <= 100_000) ? widths : null;
}

/**
 * The value of one declaration of an element's style attribute as written (the browser's own reading would
 * turn "#292638" into "rgb(41, 38, 56)" and change the tree on its way back).
 */
export function styleDeclaration(element: Element, property: string): string | null {
  const style = element.getAttribute("style");
  if (!style) return null;
  let found: string | null = null;
  for (const declaration of style.split(";")) {
    const colon = declaration.indexOf(":");
    if (colon < 0) continue;
    if (declaration.slice(0, colon).trim().toLowerCase() === property) found = declaration.slice(colon + 1).trim();
  }
  return found;
}
