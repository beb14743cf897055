import { z } from "zod";
import { counter, safeCounterSchema, timeTextSchema, uuidSchema } from "../../service/common";
import { queryFlagSchema, queryNumber } from "../../service/request-fields";
import { documentVisibilitySchema } from "../../service/enums";
import { PAGE_CONTENT_FORMAT, PAGE_CONTENT_FORMAT_VERSION } from "../../service/limits";
import { collectionFieldSchema } from "./fields";
import { collectionNumberSchema } from "./formula";
import { COLLECTION_LIMITS, collectionEventKindSchema } from "./limits";
import { collectionViewStateSchema } from "./views";

export const collectionRelationValueSchema = z.array(uuidSchema).max(COLLECTION_LIMITS.relationLinksPerCell);

export const collectionCellValueSchema = z.union([
  z.string().max(COLLECTION_LIMITS.textChars),
  collectionNumberSchema,
  z.boolean(),
  collectionRelationValueSchema,
]);
export type CollectionCellValue = z.infer<typeof collectionCellValueSchema>;

export const collectionCellSchema = z.strictObject({
  value: collectionCellValueSchema.optional(),
  revision: counter(0),
});
export type CollectionCell = z.infer<typeof collectionCellSchema>;
export const collectionPropertiesSchema = z.record(uuidSchema, collectionCellSchema);

export const collectionRecordSchema = z.strictObject({
  id: uuidSchema,
  collectionId: uuidSchema,
  title: z.string(),
  titleRevision: counter(1),
  properties: collectionPropertiesSchema,
  generation: counter(1),
  sortKey: z.number(),
  createdAt: timeTextSchema,
  updatedAt: timeTextSchema,
  deletedAt: timeTextSchema.nullable(),
});
export type CollectionRecord = z.infer<typeof collectionRecordSchema>;

const recordTitleSchema = z.string().trim().max(COLLECTION_LIMITS.titleChars);

export const createCollectionInputSchema = z.strictObject({
  title: recordTitleSchema.default("Nova coleção"),
  parentId: uuidSchema.nullable().optional(),
  visibility: documentVisibilitySchema.optional(),
});

export const createCollectionRecordInputSchema = z.strictObject({ title: recordTitleSchema.optional() });

export const updateCollectionRecordInputSchema = z
  .strictObject({
    generation: counter(1),
    schemaVersion: counter(1),
    title: z.strictObject({ value: recordTitleSchema, expectedRevision: counter(0) }).optional(),
    cells: z
      .array(
        z.strictObject({
          fieldId: uuidSchema,
          value: collectionCellValueSchema.nullable(),
          expectedRevision: counter(0),
        }),
      )
      .max(COLLECTION_LIMITS.propertiesPerRecord)
      .optional(),
  })
  .superRefine((input, context) => {
    if (input.title === undefined && (input.cells === undefined || input.cells.length === 0)) {
      context.addIssue({ code: "custom", path: [], message: "Informe o título ou ao menos uma célula" });
    }
    const seen = new Set<string>();
    input.cells?.forEach((cell, index) => {
      const field = cell.fieldId.toLowerCase();
      if (seen.has(field)) {
        context.addIssue({ code: "custom", path: ["cells", index, "fieldId"], message: "Campo repetido na mesma edição" });
      }
      seen.add(field);
    });
  });

export const deleteCollectionRecordQuerySchema = z.strictObject({ generation: queryNumber(counter(1)) });
export const restoreCollectionRecordInputSchema = z.strictObject({ generation: counter(1) });

export const collectionRecordsQuerySchema = z.strictObject({
  viewId: uuidSchema.optional(),
  limit: queryNumber(z.number().int().min(1).max(COLLECTION_LIMITS.pageSizeMax)).optional(),
  cursor: z.string().min(1).max(2_048).optional(),
  trashed: queryFlagSchema.optional(),
  q: z.string().trim().max(200).optional(),
  /** Every active record in the collection's own order, whatever the view's filter and sort (pickers of records). */
  unfiltered: queryFlagSchema.optional(),
});

const collectionHead = {
  collectionId: uuidSchema,
  schemaVersion: counter(1),
  fields: z.array(collectionFieldSchema),
};

export const collectionRecordsPageSchema = z.strictObject({
  ...collectionHead,
  view: collectionViewStateSchema,
  records: z.array(collectionRecordSchema),
  hasMore: z.boolean(),
  nextCursor: z.string().nullable(),
});
export type CollectionRecordsPage = z.infer<typeof collectionRecordsPageSchema>;
export const collectionDetailSchema = z.object({
  ...collectionHead,
  views: z.array(collectionViewStateSchema),
  /** Records the service could not read back from its store and kept aside for its operator; the rest are listed. */
  recordsSetAside: safeCounterSchema,
});
export type CollectionDetail = z.infer<typeof collectionDetailSchema>;
export const collectionRecordDetailSchema = z.object({ ...collectionHead, record: collectionRecordSchema });
export type CollectionRecordDetail = z.infer<typeof collectionRecordDetailSchema>;

export const collectionIncomingLinkSchema = z.object({
  sourceCollectionId: uuidSchema,
  sourceCollectionTitle: z.string(),
  sourceFieldId: uuidSchema,
  sourceFieldLabel: z.string(),
  recordId: uuidSchema,
  recordTitle: z.string(),
});
export const collectionIncomingResultSchema = z.object({
  collectionId: uuidSchema,
  recordId: uuidSchema,
  links: z.array(collectionIncomingLinkSchema),
  hiddenSources: counter(0),
});

export const collectionRelationTargetSchema = z.object({ id: uuidSchema, title: z.string() });
export const collectionRelationTargetsQuerySchema = z.strictObject({
  fieldId: uuidSchema,
  ids: z.string().min(1).max(4_096),
});
export const collectionRelationTargetsResultSchema = z.object({
  collectionId: uuidSchema,
  fieldId: uuidSchema,
  targets: z.array(collectionRelationTargetSchema),
  unavailable: z.boolean(),
});
export const collectionRelationResolvedSchema = z.object({
  recordIds: z.array(uuidSchema),
  targets: z.array(collectionRelationTargetSchema),
  unavailable: z.boolean(),
});

export const collectionViewPageSchema = z.object({ documentId: uuidSchema, title: z.string() });
export const collectionViewPagesResultSchema = z.object({
  collectionId: uuidSchema,
  viewId: uuidSchema,
  pages: z.array(collectionViewPageSchema),
});

export const collectionPickerItemSchema = z.object({
  id: uuidSchema,
  title: z.string(),
  views: z.array(z.object({ id: uuidSchema, name: z.string() })),
});
export const collectionPickerResultSchema = z.object({ collections: z.array(collectionPickerItemSchema) });

export const importCollectionCsvInputSchema = z.strictObject({
  csv: z.string().min(1).max(COLLECTION_LIMITS.csvBytes),
});
export const importCollectionCsvRejectionSchema = z.object({ row: counter(1), message: z.string() });
export const importCollectionCsvResultSchema = z.object({
  created: counter(0),
  totalRows: counter(0),
  rejected: z.array(importCollectionCsvRejectionSchema),
});
export type ImportCollectionCsvResult = z.infer<typeof importCollectionCsvResultSchema>;

export const collectionRecordBodyPayloadSchema = z.strictObject({
  format: z.literal(PAGE_CONTENT_FORMAT),
  formatVersion: z.literal(PAGE_CONTENT_FORMAT_VERSION),
  schemaVersion: counter(1),
  html: z.string(),
  json: z.unknown().optional(),
});
export const saveCollectionRecordBodyInputSchema = z.strictObject({
  baseRevision: safeCounterSchema,
  generation: counter(1),
  payload: collectionRecordBodyPayloadSchema,
});
export const collectionRecordBodySchema = z.object({
  recordId: uuidSchema,
  generation: counter(1),
  schemaVersion: counter(1),
  revision: counter(0),
  html: z.string(),
  json: z.unknown().nullable(),
  byteSize: counter(0),
  updatedAt: timeTextSchema.nullable(),
  updatedBy: uuidSchema.nullable(),
});
export type CollectionRecordBody = z.infer<typeof collectionRecordBodySchema>;

export const collectionEventSchema = z.strictObject({
  seq: counter(0),
  kind: collectionEventKindSchema,
  recordId: uuidSchema.nullable(),
  generation: counter(1).nullable(),
  actorId: uuidSchema,
  createdAt: timeTextSchema,
});
export type CollectionEvent = z.infer<typeof collectionEventSchema>;
export const collectionEventsQuerySchema = z.strictObject({
  cursor: z.string().min(1).max(256).optional(),
  limit: queryNumber(z.number().int().min(1).max(COLLECTION_LIMITS.eventsPageMax)).optional(),
});
export const collectionEventsPageSchema = z.object({
  collectionId: uuidSchema,
  events: z.array(collectionEventSchema),
  hasMore: z.boolean(),
  nextCursor: z.string().nullable(),
});

export const collectionPresenceSchema = z.object({
  userId: uuidSchema,
  displayName: z.string(),
  lastSeenAt: timeTextSchema,
});
export const collectionPresenceResultSchema = z.object({
  collectionId: uuidSchema,
  people: z.array(collectionPresenceSchema),
});
