import { randomBatchId } from "../persistence/batch-id.ts";

/** A fresh random UUID naming one real-time message. */
export const newMessageId = (): string => randomBatchId();
