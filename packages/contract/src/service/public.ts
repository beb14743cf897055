import { z } from "zod";
import { counter, timeTextSchema } from "./common";
import { documentPageWidthSchema } from "./enums";

export const publicDocumentSchema = z.object({
  kind: z.enum(["page", "board"]),
  title: z.string(),
  icon: z.string().nullable(),
  pageWidth: documentPageWidthSchema,
  updatedAt: timeTextSchema,
  publishedAt: timeTextSchema,
});
export type PublicDocument = z.infer<typeof publicDocumentSchema>;

export const publicPageContentSchema = z.object({
  schemaVersion: counter(1),
  html: z.string(),
  json: z.unknown().nullable(),
  updatedAt: timeTextSchema.nullable(),
});
export type PublicPageContent = z.infer<typeof publicPageContentSchema>;
