/*
 * Whether an image file carries metadata (camera data, location, text) beside its pixels. A file that does
 * is re-encoded even when it is small enough to go as it is, so that such data never leaves the computer.
 * A file whose structure cannot be read counts as carrying some.
 */

const ascii = (bytes: Uint8Array, at: number, length: number): string =>
  String.fromCharCode(...bytes.subarray(at, Math.min(bytes.length, at + length)));

function jpegHasMetadata(bytes: Uint8Array): boolean {
  let at = 2;
  while (at + 4 <= bytes.length) {
    if (bytes[at] !== 0xff) return true;
    const marker = bytes[at + 1]!;
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    // Start of scan or end of image: the header is over.
    if (marker === 0xda || marker === 0xd9) return false;
    // APP1 (Exif, XMP), APP13 (IPTC) and comments.
    if (marker === 0xe1 || marker === 0xed || marker === 0xfe) return true;
    const length = (bytes[at + 2]! << 8) | bytes[at + 3]!;
    if (length < 2) return true;
    at += 2 + length;
  }
  return true;
}

const PNG_TEXT_CHUNKS = new Set(["eXIf", "tEXt", "zTXt", "iTXt"]);

function pngHasMetadata(bytes: Uint8Array): boolean {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length = view.getUint32(at);
    const type = ascii(bytes, at + 4, 4);
    if (PNG_TEXT_CHUNKS.has(type)) return true;
    if (type === "IEND") return false;
    at += 12 + length;
  }
  return true;
}

function webpHasMetadata(bytes: Uint8Array): boolean {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const type = ascii(bytes, at, 4);
    if (type === "EXIF" || type === "XMP ") return true;
    at += 8 + view.getUint32(at + 4, true);
    at += at % 2;
  }
  return at !== bytes.length;
}

function gifHasMetadata(bytes: Uint8Array): boolean {
  // XMP travels in an application extension named "XMP DataXMP".
  const marker = "XMP DataXMP";
  for (let at = 0; at + marker.length <= bytes.length; at += 1) {
    if (bytes[at] === 0x58 && ascii(bytes, at, marker.length) === marker) return true;
  }
  return false;
}

export type SignedType = "image/jpeg" | "image/png" | "image/webp" | "image/gif";

/** The type the file's first bytes show, whatever type it claims; null for anything else. */
export function imageSignature(bytes: Uint8Array): SignedType | null {
  if (bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return "image/jpeg";
  if (ascii(bytes, 0, 8) === "\x89PNG\r\n\x1a\n") return "image/png";
  if (ascii(bytes, 0, 4) === "RIFF" && ascii(bytes, 8, 4) === "WEBP") return "image/webp";
  if (ascii(bytes, 0, 4) === "GIF8") return "image/gif";
  return null;
}

const READERS: Record<SignedType, (bytes: Uint8Array) => boolean> = {
  "image/jpeg": jpegHasMetadata,
  "image/png": pngHasMetadata,
  "image/webp": webpHasMetadata,
  "image/gif": gifHasMetadata,
};

/** By the file's own signature; a file of no known signature counts as carrying some. */
export function carriesMetadata(bytes: Uint8Array): boolean {
  const type = imageSignature(bytes);
  return type === null || READERS[type](bytes);
}
