import { randomUuid } from "../outside";

/** Fresh ids of blocks and of the items inside structured blocks: random UUIDs. */
export const newBlockId = (): string => randomUuid();
export const newItemId = (): string => randomUuid();
