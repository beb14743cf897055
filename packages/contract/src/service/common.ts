import { z } from "zod";

// The pages' security policy forbids eval: schemas check without compiling code, so parsing never trips it.
z.config({ jitless: true });

/*
 * Lengths: wherever the contract speaks of characters, they are counted as zod counts them, in UTF-16 code
 * units (String.prototype.length), so the client and the service agree on every limit.
 */

/** UUID text of versions 1 to 8 with the standard variant (also the nil and max UUIDs), any letter case. */
export const uuidSchema = z.uuid();

export function isUuid(value: unknown): value is string {
  return uuidSchema.safeParse(value).success;
}

/** Times in answers are ISO-8601 texts, used as they come. */
export const timeTextSchema = z.string();

/** Trimmed text of `min` to `max` characters. */
export function trimmedText(min: number, max: number) {
  return z.string().trim().min(min).max(max);
}

/** Integer counter of at least `min`. */
export function counter(min = 0) {
  return z.number().int().min(min);
}

/** Revision and sequence numbers reach up to the largest safe integer. */
export const safeCounterSchema = z.number().int().min(0).max(Number.MAX_SAFE_INTEGER);
