/*
 * The style values a page may carry out of the editor: the standalone HTML writes only these, and a portable
 * file is refused when it holds another, so neither format can smuggle a declaration or an address.
 */

const HEX_COLOUR = /^#[0-9a-f]{3,8}$/i;
const FUNCTION_COLOUR = /^(?:rgba?|hsla?)\([0-9.,%\s/]*\)$/i;
const FONT_FAMILY = /^[\p{L}\p{N} ,"'_-]{1,140}$/u;
const FONT_SIZE = /^\d+(?:\.\d+)?(?:px|em|rem|%)$/;

export function exportColour(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const colour = value.trim();
  return HEX_COLOUR.test(colour) || FUNCTION_COLOUR.test(colour) ? colour : null;
}

export function exportFontFamily(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const family = value.trim();
  return FONT_FAMILY.test(family) ? family : null;
}

export function exportFontSize(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const size = value.trim();
  return FONT_SIZE.test(size) ? size : null;
}

/** An absolute http or https address, without the control characters browsers would silently drop. */
export function webAddress(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const address = value.trim();
  if (address === "" || /[\u0000-\u001f\u007f]/.test(address)) return null;
  try {
    const protocol = new URL(address).protocol;
    return protocol === "http:" || protocol === "https:" ? address : null;
  } catch {
    return null;
  }
}

const IMAGE_DATA = /^data:image\/(?:png|jpeg|gif|webp);base64,[A-Za-z0-9+/=]+$/i;

/** A base64 data address of a PNG, JPEG, GIF or WebP picture. */
export const imageDataAddress = (value: unknown): string | null =>
  typeof value === "string" && IMAGE_DATA.test(value.trim()) ? value.trim() : null;
