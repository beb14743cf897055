import { z } from "zod";
import { counter, timeTextSchema, uuidSchema } from "../service/common";
import { PAGE_CONTENT_FORMAT } from "../service/limits";

/*
 * A page's stored content as the service answers it. What the service reads from requests and its versions
 * live apart (page-inputs, page-versions): a page that only reads and writes content (a sticky note) builds
 * none of their checks.
 */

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
