import { boardCustomElementTypes, createElementTypeRegistry } from "@vindra/board";

/** The workspace's board element types, for reading stored scenes, drafts and the operations of others. */
export const WORKSPACE_BOARD_TYPES = createElementTypeRegistry(boardCustomElementTypes);
