import { z } from "zod";
// Built after the common fields, whose module puts zod in its no-eval mode first.
import "./common";

/*
 * Fields only some requests carry (query strings, invitations), apart from the common ones: a page whose
 * reads take none of them builds none of their checks.
 */

/** A time filter of a query: an ISO time with an offset, sent to the service as UTC ISO text with milliseconds. */
export const queryTimeSchema = z.iso.datetime({ offset: true }).transform((value) => new Date(value).toISOString());

/** A number that may come from a query string as text; blank text is not a number. */
export function queryNumber<T extends z.ZodNumber>(schema: T) {
  return z.preprocess((value) => (typeof value === "string" && value.trim() !== "" ? Number(value) : value), schema);
}

/** Boolean query flags travel as the texts "true" and "false". */
export const queryFlagSchema = z.enum(["true", "false"]);

/** Optional address of a person, as invitations take it. */
export const inviteEmailSchema = z.string().trim().max(254).pipe(z.email());
