/*
 * Every node and mark type of a page, declared once with what the page's modules need to know of it. The
 * lists the editor's modules read, the portable file's allow-lists and the exporter's table are derived from
 * here, and a test holds both lists to the schema.
 */

interface NodeTraits {
  /** Carries a `blockId`, the anchor of comments and block links. */
  readonly blockId?: true;
  /** A comment highlight may mark it. */
  readonly commentable?: true;
  /** Holds no editable text: the right-click menu offers it no formatting. */
  readonly atom?: true;
  /** The bubble toolbar stays away from it. */
  readonly noBubble?: true;
  /** A structured block, marked while the block handle stands beside it. */
  readonly hovered?: true;
}

/** A structured block shown as a card: an atom with an id, commented on, marked, and no bubble toolbar. */
const CARD = { blockId: true, commentable: true, atom: true, noBubble: true, hovered: true } as const;

export const PAGE_NODE_TYPES = {
  doc: {},
  paragraph: { blockId: true, commentable: true },
  text: {},
  heading: { blockId: true, commentable: true },
  bulletList: { blockId: true },
  orderedList: { blockId: true },
  listItem: { blockId: true },
  taskList: { blockId: true },
  taskItem: { blockId: true },
  blockquote: { blockId: true, commentable: true },
  codeBlock: { blockId: true, commentable: true, noBubble: true, hovered: true },
  hardBreak: {},
  horizontalRule: { blockId: true, commentable: true, atom: true },
  table: { blockId: true, commentable: true, hovered: true },
  tableRow: {},
  tableHeader: {},
  tableCell: {},
  image: CARD,
  callout: { blockId: true, commentable: true, hovered: true },
  details: { blockId: true, hovered: true },
  detailsSummary: { blockId: true },
  detailsContent: { blockId: true },
  columnList: { hovered: true },
  column: { blockId: true },
  tableOfContents: CARD,
  mindMap: CARD,
  boardEmbed: CARD,
  timeline: CARD,
  flowDiagram: CARD,
  documentReference: { blockId: true, commentable: true, atom: true, hovered: true },
  // A page holding a collection view must be able to leave in a portable file and come back.
  collectionView: { atom: true },
} as const satisfies Record<string, NodeTraits>;

export type PageNodeType = keyof typeof PAGE_NODE_TYPES;

export const PAGE_MARK_TYPES = [
  "bold",
  "italic",
  "strike",
  "code",
  "underline",
  "highlight",
  "link",
  "textStyle",
  "subscript",
  "superscript",
] as const;

export type PageMarkType = (typeof PAGE_MARK_TYPES)[number];

type Trait = keyof NodeTraits;
/** The node types that have a trait, as a union. */
export type NodeTypeWith<T extends Trait> = {
  [K in PageNodeType]: (typeof PAGE_NODE_TYPES)[K] extends { readonly [P in T]: true } ? K : never;
}[PageNodeType];

/** The node types that have a trait, in declaration order. */
export function nodeTypesWith<T extends Trait>(trait: T): NodeTypeWith<T>[] {
  return (Object.keys(PAGE_NODE_TYPES) as PageNodeType[]).filter(
    (type): type is NodeTypeWith<T> => (PAGE_NODE_TYPES[type] as NodeTraits)[trait] === true,
  );
}
