import { randomUuid } from "../uuid.ts";

const hex = (bytes: Uint8Array) => [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");

/** The first 16 bytes of a digest in the form of a version-4 UUID. */
function uuidFromDigest(digest: Uint8Array): string {
  const bytes = digest.slice(0, 16);
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

/** A random UUID; outside secure contexts, one made of the random source every page has. */
export function randomBatchId(): string {
  const random = randomUuid();
  if (random) return random;
  const bytes = new Uint8Array(16);
  if (typeof globalThis.crypto?.getRandomValues === "function") globalThis.crypto.getRandomValues(bytes);
  else bytes.forEach((_, i) => (bytes[i] = Math.floor(Math.random() * 256)));
  return uuidFromDigest(bytes);
}

/**
 * The idempotency id of an append: SHA-256 of workspaceId, documentId, generation, baseSeq and the
 * payload's data joined by ":", in the form of a version-4 UUID, so the same batch retried carries
 * the same id. Without a digest facility (an insecure context) it is a random UUID, which the caller
 * keeps with the batch for its retries.
 */
export async function batchId(
  workspaceId: string,
  documentId: string,
  generation: number,
  baseSeq: number,
  data: string,
): Promise<string> {
  const subtle = globalThis.crypto?.subtle;
  if (typeof subtle?.digest !== "function") return randomBatchId();
  const text = [workspaceId, documentId, generation, baseSeq, data].join(":");
  const digest = await subtle.digest("SHA-256", new TextEncoder().encode(text));
  return uuidFromDigest(new Uint8Array(digest));
}
