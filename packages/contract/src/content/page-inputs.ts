import { z } from "zod";
import { counter, safeCounterSchema, uuidSchema } from "../service/common";
import { PAGE_CONTENT_FORMAT, PAGE_CONTENT_FORMAT_VERSION } from "../service/limits";

/* What the service reads from a request that writes a page's content or restores one of its versions. */

export const pageContentPayloadSchema = z.strictObject({
  format: z.literal(PAGE_CONTENT_FORMAT),
  formatVersion: z.literal(PAGE_CONTENT_FORMAT_VERSION),
  documentId: uuidSchema,
  generation: counter(1),
  schemaVersion: counter(1),
  html: z.string(),
  json: z.unknown().optional(),
});
export type PageContentPayload = z.infer<typeof pageContentPayloadSchema>;

export const savePageContentInputSchema = z.strictObject({
  baseRevision: safeCounterSchema,
  payload: pageContentPayloadSchema,
});
export const savePageProjectionInputSchema = z.strictObject({
  payload: pageContentPayloadSchema,
  /** The copy is kept as a version of its own, closed to later copies: sent before the whole page is replaced. */
  keepVersion: z.boolean().optional(),
});
export const restorePageContentVersionInputSchema = z.strictObject({ baseRevision: safeCounterSchema });
