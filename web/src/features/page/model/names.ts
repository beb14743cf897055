/** Node types that carry a `blockId`, the anchor of comments and block links. */
export const BLOCK_ID_TYPES = [
  "paragraph",
  "heading",
  "blockquote",
  "codeBlock",
  "bulletList",
  "orderedList",
  "taskList",
  "listItem",
  "taskItem",
  "table",
  "image",
  "horizontalRule",
  "callout",
  "details",
  "detailsSummary",
  "detailsContent",
  "column",
  "tableOfContents",
  "mindMap",
  "boardEmbed",
  "timeline",
  "flowDiagram",
  "documentReference",
] as const;

export type BlockIdType = (typeof BLOCK_ID_TYPES)[number];

const blockIdTypes: ReadonlySet<string> = new Set(BLOCK_ID_TYPES);
export const carriesBlockId = (type: string): boolean => blockIdTypes.has(type);

/** The blocks a comment highlight may mark. */
export const COMMENT_HIGHLIGHT_TYPES = [
  "paragraph",
  "heading",
  "blockquote",
  "codeBlock",
  "table",
  "image",
  "horizontalRule",
  "callout",
  "tableOfContents",
  "mindMap",
  "boardEmbed",
  "timeline",
  "flowDiagram",
  "documentReference",
] as const;

/** Blocks that hold no editable text: the right-click menu offers them no formatting. */
export const ATOM_BLOCK_TYPES = [
  "image",
  "tableOfContents",
  "mindMap",
  "boardEmbed",
  "collectionView",
  "timeline",
  "flowDiagram",
  "documentReference",
  "horizontalRule",
] as const;

const atomBlockTypes: ReadonlySet<string> = new Set(ATOM_BLOCK_TYPES);
export const isAtomBlock = (type: string): boolean => atomBlockTypes.has(type);

/** Where the bubble toolbar stays away: code and the structured blocks. */
export const NO_BUBBLE_TYPES = [
  "codeBlock",
  "image",
  "tableOfContents",
  "mindMap",
  "boardEmbed",
  "timeline",
  "flowDiagram",
] as const;

/** Structured blocks marked while the block handle stands beside them. */
export const HOVERED_BLOCK_TYPES: ReadonlySet<string> = new Set([
  "table",
  "columnList",
  "callout",
  "details",
  ...NO_BUBBLE_TYPES,
  "documentReference",
]);
