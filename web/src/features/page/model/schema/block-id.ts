import { Extension } from "@tiptap/core";
import { BLOCK_ID_TYPES } from "../names";

/**
 * The `blockId` attribute of every block comments and links can point at, as `data-block-id`. It is not
 * carried over when a block is split: the new half is repaired with an id of its own.
 */
export const BlockIdAttribute = Extension.create({
  name: "vindraBlockId",

  addGlobalAttributes() {
    return [
      {
        types: [...BLOCK_ID_TYPES],
        attributes: {
          blockId: {
            default: null,
            keepOnSplit: false,
            parseHTML: (element: HTMLElement) => element.getAttribute("data-block-id") || null,
            renderHTML: (attributes: Record<string, unknown>) =>
              typeof attributes.blockId === "string" && attributes.blockId !== "" ? { "data-block-id": attributes.blockId } : {},
          },
        },
      },
    ];
  },
});
