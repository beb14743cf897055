import { randomUuid, uuidFromBytes } from "@vindra/contract";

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
  if (typeof subtle?.digest !== "function") return randomUuid();
  const text = [workspaceId, documentId, generation, baseSeq, data].join(":");
  const digest = await subtle.digest("SHA-256", new TextEncoder().encode(text));
  return uuidFromBytes(new Uint8Array(digest));
}
