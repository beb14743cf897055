import { randomUuid } from "@vindra/contract";

/** A fresh random UUID naming one real-time message. */
export const newMessageId = (): string => randomUuid();
