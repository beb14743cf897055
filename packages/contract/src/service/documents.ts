import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "./common";
import { queryFlagSchema, queryNumber, queryTimeSchema } from "./request-fields";
import {
  documentKindSchema,
  documentPageWidthSchema,
  documentPermissionSchema,
  documentSearchMatchSchema,
  documentVisibilitySchema,
} from "./enums";
import { CONTENT_ENGINE_VALUES, DOCUMENT_ICON_MAX, DOCUMENT_TITLE_MAX } from "./limits";

export const documentMetadataSchema = z.object({
  id: uuidSchema,
  workspaceId: uuidSchema,
  kind: documentKindSchema,
  title: z.string(),
  icon: z.string().nullable(),
  pageWidth: documentPageWidthSchema,
  parentId: uuidSchema.nullable(),
  sortKey: z.number(),
  visibility: documentVisibilitySchema,
  aclVersion: counter(1),
  contentEngine: z.enum(CONTENT_ENGINE_VALUES),
  contentSchemaVersion: z.number().int(),
  generation: z.number().int(),
  version: z.number().int(),
  createdBy: uuidSchema,
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
  deletedAt: timeTextSchema.nullable(),
  permission: documentPermissionSchema.optional(),
  shared: z.boolean().optional(),
  sharedWithPeople: z.boolean().optional(),
});
export type DocumentMetadata = z.infer<typeof documentMetadataSchema>;
export const documentListSchema = z.object({ documents: z.array(documentMetadataSchema) });

/** Answer of emptying the trash: how many documents were removed. */
export const deletedDocumentsResultSchema = z.object({ deleted: counter(0) });

const titleSchema = z.string().trim().max(DOCUMENT_TITLE_MAX);
const iconSchema = z.string().trim().max(DOCUMENT_ICON_MAX);
const versionSchema = counter(1);

export const createDocumentInputSchema = z.strictObject({
  title: titleSchema.default(""),
  kind: documentKindSchema,
  parentId: uuidSchema.nullable().optional(),
  visibility: documentVisibilitySchema.optional(),
});

const BEFORE_OR_AFTER = "Use beforeId ou afterId, não ambos";

export const updateDocumentInputSchema = z
  .strictObject({
    title: titleSchema.optional(),
    icon: iconSchema.nullable().optional(),
    pageWidth: documentPageWidthSchema.optional(),
    parentId: uuidSchema.nullable().optional(),
    beforeId: uuidSchema.optional(),
    afterId: uuidSchema.optional(),
    visibility: documentVisibilitySchema.optional(),
    clearShares: z.boolean().optional(),
    version: versionSchema,
  })
  .superRefine((input, context) => {
    if (input.clearShares === true && input.visibility !== "restricted") {
      context.addIssue({ code: "custom", path: ["clearShares"], message: "clearShares exige visibility restricted" });
    }
    const changes = [input.title, input.icon, input.pageWidth, input.parentId, input.beforeId, input.afterId, input.visibility];
    if (changes.every((value) => value === undefined)) {
      context.addIssue({ code: "custom", path: [], message: "Informe ao menos um campo para atualizar" });
    }
    if (input.beforeId !== undefined && input.afterId !== undefined) {
      context.addIssue({ code: "custom", path: ["afterId"], message: BEFORE_OR_AFTER });
    }
  });

export const duplicateDocumentInputSchema = z
  .strictObject({
    title: trimmedText(1, DOCUMENT_TITLE_MAX).optional(),
    parentId: uuidSchema.nullable().optional(),
    beforeId: uuidSchema.optional(),
    afterId: uuidSchema.optional(),
  })
  .refine((input) => input.beforeId === undefined || input.afterId === undefined, {
    path: ["afterId"],
    message: BEFORE_OR_AFTER,
  });

export const restoreDocumentInputSchema = z.strictObject({ version: versionSchema });
export const deleteDocumentQuerySchema = z.strictObject({ version: queryNumber(versionSchema) });
export const listDocumentsQuerySchema = z.strictObject({ includeDeleted: queryFlagSchema.optional() });

export const documentSearchQuerySchema = z.strictObject({
  q: trimmedText(1, 200),
  limit: queryNumber(z.number().int().min(1).max(50)).optional(),
  offset: queryNumber(counter(0)).optional(),
  kind: documentKindSchema.optional(),
  authorId: uuidSchema.optional(),
  updatedAfter: queryTimeSchema.optional(),
  updatedBefore: queryTimeSchema.optional(),
});
export type DocumentSearchQuery = z.input<typeof documentSearchQuerySchema>;

export const documentSearchHitSchema = z.object({
  document: documentMetadataSchema,
  match: documentSearchMatchSchema,
  snippet: z.string().nullable(),
});
export type DocumentSearchHit = z.infer<typeof documentSearchHitSchema>;
export const documentSearchResultSchema = z.object({
  query: z.string(),
  results: z.array(documentSearchHitSchema),
  hasMore: z.boolean(),
  truncated: z.boolean().optional(),
});
export type DocumentSearchResult = z.infer<typeof documentSearchResultSchema>;

export const documentBacklinkSchema = z.object({
  document: documentMetadataSchema,
  createdAt: timeTextSchema,
  anchor: z.string().nullable(),
});
export type DocumentBacklink = z.infer<typeof documentBacklinkSchema>;
export const documentBacklinksResultSchema = z.object({
  documentId: uuidSchema,
  backlinks: z.array(documentBacklinkSchema),
});
