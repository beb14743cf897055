import { z } from "zod";

const restoredSchema = z.object({
  documentId: z.string(),
  revision: z.number().int().min(0),
  html: z.string(),
  json: z.unknown().optional(),
});
/** A version restored from the history: the service's answer, now the page's content and revision. */
export type RestoredVersion = z.infer<typeof restoredSchema>;

/** The restored version a "vindra:page-restored" event carries, when it carries one. */
export function readRestoredVersion(detail: unknown): RestoredVersion | null {
  const parsed = restoredSchema.safeParse(detail);
  return parsed.success ? parsed.data : null;
}
