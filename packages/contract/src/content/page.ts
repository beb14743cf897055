import { z } from "zod";
import { counter, safeCounterSchema, timeTextSchema, uuidSchema } from "../service/common";
import { PAGE_CONTENT_FORMAT, PAGE_CONTENT_FORMAT_VERSION } from "../service/limits";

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

export const pageContentSchema = z.object({
  documentId: uuidSchema,
  generation: counter(1),
  engine: z.literal(PAGE_CONTENT_FORMAT),
  schemaVersion: counter(1),
  revision: counter(0),
  html: z.string(),
  json: z.unknown().nullable(),
  checksum: z.string().nullable(),
  byteSize: counter(0),
  updatedAt: timeTextSchema.nullable(),
  updatedBy: uuidSchema.nullable(),
});
export type PageContent = z.infer<typeof pageContentSchema>;

export const pageContentVersionSchema = z.object({
  id: uuidSchema,
  documentId: uuidSchema,
  revision: counter(1),
  byteSize: counter(0),
  createdAt: timeTextSchema,
  createdBy: uuidSchema,
  createdByName: z.string(),
});
export type PageContentVersion = z.infer<typeof pageContentVersionSchema>;
export const pageContentVersionDetailSchema = pageContentVersionSchema.extend({
  generation: counter(1),
  schemaVersion: counter(1),
  html: z.string(),
  json: z.unknown().nullable(),
  checksum: z.string().nullable(),
});
export type PageContentVersionDetail = z.infer<typeof pageContentVersionDetailSchema>;
export const pageContentVersionListSchema = z.object({
  currentRevision: counter(0),
  versions: z.array(pageContentVersionSchema),
});
export const restorePageContentVersionInputSchema = z.strictObject({ baseRevision: safeCounterSchema });
