/* The page tree as it leaves the editor (its JSON form), read the same way by both export formats. */

export interface PageMark {
  type: string;
  attrs?: Record<string, unknown>;
}

export interface PageNode {
  type?: string;
  text?: string;
  attrs?: Record<string, unknown>;
  marks?: PageMark[];
  content?: PageNode[];
}

/** The text of a node and everything below it. */
export function nodeText(node: PageNode): string {
  if (typeof node.text === "string") return node.text;
  return (node.content ?? []).map(nodeText).join("");
}

/** Every node of the tree in document order, the root first. */
export function* walk(node: PageNode): Generator<PageNode> {
  yield node;
  for (const child of node.content ?? []) yield* walk(child);
}
