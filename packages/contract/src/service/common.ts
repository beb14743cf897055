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

/** A time filter of a query: an ISO time with an offset, sent to the service as UTC ISO text with milliseconds. */
export const queryTimeSchema = z.iso.datetime({ offset: true }).transform((value) => new Date(value).toISOString());

/** Trimmed text of `min` to `max` characters. */
export function trimmedText(min: number, max: number) {
  return z.string().trim().min(min).max(max);
}

/** A number that may come from a query string as text; blank text is not a number. */
export function queryNumber<T extends z.ZodNumber>(schema: T) {
  return z.preprocess((value) => (typeof value === "string" && value.trim() !== "" ? Number(value) : value), schema);
}

/** Boolean query flags travel as the texts "true" and "false". */
export const queryFlagSchema = z.enum(["true", "false"]);

/** Integer counter of at least `min`. */
export function counter(min = 0) {
  return z.number().int().min(min);
}

/** Revision and sequence numbers reach up to the largest safe integer. */
export const safeCounterSchema = z.number().int().min(0).max(Number.MAX_SAFE_INTEGER);

/** Optional address of a person, as invitations take it. */
export const inviteEmailSchema = z.string().trim().max(254).pipe(z.email());
