import { sha256 } from "@noble/hashes/sha2.js";

/*
 * Digests that work outside a secure context too: the desktop program's own scheme and plain-http
 * development pages may lack `crypto.subtle`. Fresh UUIDs come from the contract's one generator.
 */

export { randomUuid } from "@vindra/contract";

const hex = (bytes: Uint8Array): string => Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");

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
