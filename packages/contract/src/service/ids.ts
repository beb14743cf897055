/*
 * The one source of fresh UUIDs for the client and its packages: the platform's generator, else one built
 * from `getRandomValues`, which every page has even outside a secure context (the desktop program's own
 * scheme in some set-ups, plain-http development pages). Nothing here falls back to Math.random.
 */

interface RandomSource {
  getRandomValues(array: Uint8Array): Uint8Array;
  randomUUID?: () => string;
}

const hex = (bytes: Uint8Array): string => Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

/** The first 16 bytes in the form of a version-4 UUID (version and variant bits set). */
export function uuidFromBytes(source: Uint8Array): string {
  const bytes = source.slice(0, 16);
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

/** A random version-4 UUID. */
export function randomUuid(source: RandomSource = globalThis.crypto as RandomSource): string {
  if (typeof source.randomUUID === "function") return source.randomUUID();
  return uuidFromBytes(source.getRandomValues(new Uint8Array(16)));
}
