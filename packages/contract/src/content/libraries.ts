import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "../service/common";
import { boardLibrarySourceSchema } from "../service/enums";

export const boardLibrarySummarySchema = z.object({
  id: trimmedText(1, 120),
  version: trimmedText(1, 32),
  name: trimmedText(1, 120),
  description: z.string().max(500),
  license: trimmedText(1, 80),
  itemCount: counter(0),
  tags: z.array(trimmedText(1, 40)).max(20),
  source: boardLibrarySourceSchema,
  enabled: z.boolean(),
  installedAt: timeTextSchema.nullable(),
  installedBy: uuidSchema.nullable(),
});
export type BoardLibrarySummary = z.infer<typeof boardLibrarySummarySchema>;

export const boardLibrariesResultSchema = z.object({
  libraries: z.array(boardLibrarySummarySchema),
  canManage: z.boolean(),
});
export const boardLibraryDetailResultSchema = z.object({
  library: boardLibrarySummarySchema,
  manifest: z.unknown(),
});

/** Lower-case reverse-domain name: letters, digits, "." and "-", with at least one dot. */
const REVERSE_DNS = /^(?=.*\.)[a-z0-9-]+(?:\.[a-z0-9-]+)+$/;
/** Semantic version with optional pre-release and build parts. */
const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?(?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$/;

export const boardLibraryIdInputSchema = trimmedText(3, 120).regex(REVERSE_DNS, {
  message: "Use um identificador reverse-DNS",
});
export const boardLibraryVersionInputSchema = trimmedText(5, 32).regex(SEMVER, { message: "Use uma versão SemVer" });

export const installBoardLibraryInputSchema = z.strictObject({
  id: boardLibraryIdInputSchema,
  version: boardLibraryVersionInputSchema,
});
export const savePrivateBoardLibraryInputSchema = z.strictObject({ manifest: z.json() });
export const updateBoardLibraryInputSchema = z
  .strictObject({ version: boardLibraryVersionInputSchema.optional(), enabled: z.boolean().optional() })
  .refine((input) => input.version !== undefined || input.enabled !== undefined, {
    message: "Informe version ou enabled",
  });
