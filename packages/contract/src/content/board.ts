import { z } from "zod";
import { counter, safeCounterSchema, timeTextSchema, uuidSchema } from "../service/common";
import { queryFlagSchema, queryNumber } from "../service/request-fields";
import {
  BOARD_CONTENT_CODEC,
  BOARD_OPS_MEDIA_TYPE,
  BOARD_SNAPSHOT_MEDIA_TYPE,
  CONTENT_ENGINES,
  CONTENT_LIMITS,
} from "../service/limits";

/** The members every stored board payload carries; `data` is the serialised snapshot or batch. */
const envelope = {
  codec: z.literal(BOARD_CONTENT_CODEC),
  formatVersion: z.number().int(),
  data: z.string(),
  mediaType: z.string(),
};

export const boardSnapshotPayloadSchema = z.strictObject({
  ...envelope,
  formatVersion: z.literal(1),
  mediaType: z.literal(BOARD_SNAPSHOT_MEDIA_TYPE),
});
export type BoardSnapshotPayload = z.infer<typeof boardSnapshotPayloadSchema>;

export const boardOpsPayloadSchema = z.strictObject({
  ...envelope,
  formatVersion: z.literal(1),
  mediaType: z.literal(BOARD_OPS_MEDIA_TYPE),
});
export type BoardOpsPayload = z.infer<typeof boardOpsPayloadSchema>;

export const getDocumentContentQuerySchema = z.strictObject({
  afterSeq: queryNumber(safeCounterSchema).optional(),
  limit: queryNumber(z.number().int().min(1).max(CONTENT_LIMITS.pageSizeMax)).optional(),
  includeSnapshot: queryFlagSchema.optional(),
});
export const getBoardCheckpointContentQuerySchema = getDocumentContentQuerySchema;

export const appendContentOpsInputSchema = z.strictObject({
  batchId: uuidSchema,
  baseSeq: safeCounterSchema,
  opCount: z.number().int().min(1).max(CONTENT_LIMITS.opsPerBatch).optional(),
  payload: boardOpsPayloadSchema,
});

export const saveContentSnapshotInputSchema = z.strictObject({
  throughSeq: safeCounterSchema,
  schemaVersion: counter(1),
  payload: boardSnapshotPayloadSchema,
});

const storedSnapshot = {
  ...envelope,
  throughSeq: counter(0),
  schemaVersion: z.number().int(),
  checksum: z.string(),
  byteSize: counter(0),
  createdAt: timeTextSchema,
};
const storedBatch = {
  ...envelope,
  baseSeq: counter(0),
  opCount: counter(1),
  checksum: z.string(),
  byteSize: counter(0),
  createdAt: timeTextSchema,
};

export const contentSnapshotSchema = z.object({ ...storedSnapshot, createdBy: uuidSchema });
export type ContentSnapshot = z.infer<typeof contentSnapshotSchema>;
export const contentUpdateSchema = z.object({ ...storedBatch, batchId: uuidSchema, createdBy: uuidSchema });
export type ContentUpdate = z.infer<typeof contentUpdateSchema>;

const contentPage = {
  generation: counter(1),
  engine: z.literal(CONTENT_ENGINES.board),
  schemaVersion: z.number().int(),
  lastSeq: counter(0),
  snapshotSeq: counter(0),
  hasMore: z.boolean(),
  nextSeq: counter(0),
  truncated: z.boolean(),
};

export const documentContentSchema = z.object({
  ...contentPage,
  documentId: uuidSchema,
  snapshot: contentSnapshotSchema.nullable(),
  ops: z.array(contentUpdateSchema),
});
export type DocumentContent = z.infer<typeof documentContentSchema>;
export const boardCheckpointContentSchema = documentContentSchema;

export const appendContentOpsResultSchema = contentUpdateSchema.extend({
  lastSeq: counter(0),
  snapshotSeq: counter(0),
  duplicate: z.boolean(),
});
export const saveContentSnapshotResultSchema = contentSnapshotSchema.extend({
  lastSeq: counter(0),
  snapshotSeq: counter(0),
});

/** One generation of a board's content lineage, as the checkpoint list shows it. */
export const boardCheckpointSchema = z.object({
  generation: counter(1),
  createdAt: timeTextSchema,
  createdByName: z.string(),
  byteSize: counter(0),
});
export type BoardCheckpoint = z.infer<typeof boardCheckpointSchema>;

/** The board's generations that hold content, newest first, and the one the board is at now. */
export const boardCheckpointListSchema = z.object({
  currentGeneration: counter(1),
  checkpoints: z.array(boardCheckpointSchema),
});
export type BoardCheckpointList = z.infer<typeof boardCheckpointListSchema>;

export const restoreBoardCheckpointInputSchema = z.strictObject({ generation: counter(1) });

/** Creating or restoring a checkpoint answers the generation the board is at afterwards. */
export const boardCheckpointResultSchema = z.object({ generation: counter(1) });
export type BoardCheckpointResult = z.infer<typeof boardCheckpointResultSchema>;

/** A published board: no document id, and no author or batch ids on what it holds. */
export const publicBoardContentSchema = z.object({
  ...contentPage,
  snapshot: z.object(storedSnapshot).nullable(),
  ops: z.array(z.object(storedBatch)),
});
export type PublicBoardContent = z.infer<typeof publicBoardContentSchema>;
