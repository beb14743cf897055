import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "../service/common";
import { assetStatusSchema } from "../service/enums";

export const createAssetIntentInputSchema = z.strictObject({
  mime: trimmedText(1, 127),
  size: z.number().int().positive(),
  checksumSha256: z
    .string()
    .regex(/^[0-9a-fA-F]{64}$/, { message: "checksum sha256 inválido" })
    .optional(),
  documentId: uuidSchema.optional(),
});

export const assetSchema = z.object({
  id: uuidSchema,
  workspaceId: uuidSchema,
  documentId: uuidSchema.nullable(),
  mime: z.string(),
  size: counter(0),
  checksum: z.string().nullable(),
  status: assetStatusSchema,
  createdBy: uuidSchema,
  createdAt: timeTextSchema,
});
export type Asset = z.infer<typeof assetSchema>;
export const assetIntentSchema = assetSchema.extend({
  uploadUrl: z.string(),
  expiresInSeconds: counter(1),
});
export type AssetIntent = z.infer<typeof assetIntentSchema>;
