export type MindMapOrientation = "horizontal" | "vertical";
export type MindMapSide = "left" | "right";

export interface MindMapNode {
  id: string;
  /** One line, at most 160 code points. */
  text: string;
  /** True only for a node with children. */
  collapsed: boolean;
  children: MindMapNode[];
  /** Only on the root's children, where it is always present after normalising. */
  side?: MindMapSide;
}

export interface MindMapData {
  root: MindMapNode;
  orientation: MindMapOrientation;
}

export const MIND_MAP_LIMITS = { maxNodes: 240, maxDepth: 8, maxTextLength: 160, maxIdLength: 80 } as const;

export const MIND_MAP_ROOT_TEXT = "Ideia central";
export const MIND_MAP_NEW_NODE_TEXT = "Novo ramo";
