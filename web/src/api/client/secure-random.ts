import { sha256 } from "@noble/hashes/sha2.js";

/*
 * Random ids and digests that work outside a secure context too: the desktop program's own scheme and
 * plain-http development pages lack `crypto.randomUUID` and `crypto.subtle`, while `getRandomValues` is
 * always there. Nothing here falls back to Math.random.
 */

const hex = (bytes: Uint8Array): string => Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

/** A version-4 UUID from the platform's generator, else built from `getRandomValues`. */
export function randomUuid(
  source: Pick<Crypto, "getRandomValues"> & Partial<Pick<Crypto, "randomUUID">> = globalThis.crypto,
): string {
  if (typeof source.randomUUID === "function") return source.randomUUID();
  const bytes = source.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

/** The SHA-256 of the bytes in lower-case hexadecimal: the platform's digest, else a JavaScript one. */
export async function sha256Hex(
  bytes: Uint8Array,
  subtle: SubtleCrypto | undefined = globalThis.crypto?.subtle,
): Promise<string> {
  if (subtle !== undefined) {
    try {
      return hex(new Uint8Array(await subtle.digest("SHA-256", bytes as Uint8Array<ArrayBuffer>)));
    } catch {
      // Some platforms expose the object but refuse the call outside a secure context.
    }
  }
  return hex(sha256(bytes));
}
