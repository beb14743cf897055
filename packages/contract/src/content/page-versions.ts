import { z } from "zod";
import { counter, timeTextSchema, uuidSchema } from "../service/common";

/* The versions the service keeps of a page's content, as it lists and answers them. */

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
