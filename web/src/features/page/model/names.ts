import { nodeTypesWith, type NodeTypeWith } from "./node-types";

/* The lists of node types the editor's modules read, from the page's node type declarations. */

/** Node types that carry a `blockId`, the anchor of comments and block links. */
export const BLOCK_ID_TYPES = nodeTypesWith("blockId");
export type BlockIdType = NodeTypeWith<"blockId">;

const blockIdTypes: ReadonlySet<string> = new Set(BLOCK_ID_TYPES);
export const carriesBlockId = (type: string): boolean => blockIdTypes.has(type);

/** The blocks a comment highlight may mark. */
export const COMMENT_HIGHLIGHT_TYPES = nodeTypesWith("commentable");

/** Blocks that hold no editable text: the right-click menu offers them no formatting. */
export const ATOM_BLOCK_TYPES = nodeTypesWith("atom");

const atomBlockTypes: ReadonlySet<string> = new Set(ATOM_BLOCK_TYPES);
export const isAtomBlock = (type: string): boolean => atomBlockTypes.has(type);

/** Where the bubble toolbar stays away: code and the structured blocks. */
export const NO_BUBBLE_TYPES = nodeTypesWith("noBubble");

/** Structured blocks marked while the block handle stands beside them. */
export const HOVERED_BLOCK_TYPES: ReadonlySet<string> = new Set(nodeTypesWith("hovered"));
