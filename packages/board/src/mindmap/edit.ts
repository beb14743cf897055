import { countNodes, findNode, findParent, newMindMapNodeId, nodeDepth, normalizeNodeText, sideByIndex } from "./normalize.ts";
import {
  MIND_MAP_LIMITS,
  MIND_MAP_NEW_NODE_TEXT,
  MIND_MAP_ROOT_TEXT,
  type MindMapData,
  type MindMapNode,
  type MindMapOrientation,
  type MindMapSide,
} from "./types.ts";

/** The data after an edit and the node to focus; a refused edit answers the data unchanged and no focus. */
export interface MindMapEdit {
  data: MindMapData;
  focusId?: string;
}

const refused = (data: MindMapData): MindMapEdit => ({ data });

/** Copies the path from the root to the node with the id, replacing that node by `change`'s answer. */
function replaceNode(node: MindMapNode, id: string, change: (node: MindMapNode) => MindMapNode): MindMapNode {
  if (node.id === id) return change(node);
  let changed = false;
  const children = node.children.map((child) => {
    const next = replaceNode(child, id, change);
    if (next !== child) changed = true;
    return next;
  });
  return changed ? { ...node, children } : node;
}

const withRoot = (data: MindMapData, root: MindMapNode): MindMapData => ({ ...data, root });

function newNode(text: string): MindMapNode {
  return { id: newMindMapNodeId(), text: normalizeNodeText(text) || MIND_MAP_NEW_NODE_TEXT, collapsed: false, children: [] };
}

/** A new root child goes right unless the right side already holds more children than the left. */
export function balancedSide(root: MindMapNode): MindMapSide {
  let right = 0;
  let left = 0;
  root.children.forEach((child, index) => {
    if ((child.side ?? sideByIndex(index)) === "right") right += 1;
    else left += 1;
  });
  return right <= left ? "right" : "left";
}

function isFull(data: MindMapData): boolean {
  return countNodes(data.root) >= MIND_MAP_LIMITS.maxNodes;
}

/** Whether a node can take a new child (depth and size limits). */
export function canAddChild(data: MindMapData, parentId: string): boolean {
  const depth = nodeDepth(data.root, parentId);
  return depth !== undefined && depth < MIND_MAP_LIMITS.maxDepth && !isFull(data);
}

export function setNodeText(data: MindMapData, id: string, text: string): MindMapEdit {
  const node = findNode(data.root, id);
  if (!node) return refused(data);
  const next = normalizeNodeText(text) || (node === data.root ? MIND_MAP_ROOT_TEXT : MIND_MAP_NEW_NODE_TEXT);
  if (next === node.text) return { data, focusId: id };
  return {
    data: withRoot(
      data,
      replaceNode(data.root, id, (n) => ({ ...n, text: next })),
    ),
    focusId: id,
  };
}

export function addChild(
  data: MindMapData,
  parentId: string,
  text: string = MIND_MAP_NEW_NODE_TEXT,
  side?: MindMapSide,
): MindMapEdit {
  if (!canAddChild(data, parentId)) return refused(data);
  const child = newNode(text);
  if (parentId === data.root.id) child.side = side ?? balancedSide(data.root);
  const root = replaceNode(data.root, parentId, (parent) => ({
    ...parent,
    collapsed: false,
    children: [...parent.children, child],
  }));
  return { data: withRoot(data, root), focusId: child.id };
}

export function addRootChild(data: MindMapData, side?: MindMapSide, text: string = MIND_MAP_NEW_NODE_TEXT): MindMapEdit {
  return addChild(data, data.root.id, text, side);
}

export function addSibling(data: MindMapData, id: string, text: string = MIND_MAP_NEW_NODE_TEXT): MindMapEdit {
  if (id === data.root.id) return addChild(data, id, text);
  const parent = findParent(data.root, id);
  if (!parent || !canAddChild(data, parent.id)) return refused(data);
  const index = parent.children.findIndex((child) => child.id === id);
  const node = parent.children[index] as MindMapNode;
  const sibling = newNode(text);
  if (parent === data.root) sibling.side = node.side ?? balancedSide(data.root);
  const root = replaceNode(data.root, parent.id, (p) => {
    const children = [...p.children];
    children.splice(index + 1, 0, sibling);
    return { ...p, collapsed: false, children };
  });
  return { data: withRoot(data, root), focusId: sibling.id };
}

export function removeNode(data: MindMapData, id: string): MindMapEdit {
  if (id === data.root.id) return refused(data);
  const parent = findParent(data.root, id);
  if (!parent) return refused(data);
  const root = replaceNode(data.root, parent.id, (p) => {
    const children = p.children.filter((child) => child.id !== id);
    return { ...p, collapsed: p.collapsed && children.length > 0, children };
  });
  return { data: withRoot(data, root), focusId: parent.id };
}

export function setOrientation(data: MindMapData, orientation: MindMapOrientation): MindMapEdit {
  if (data.orientation === orientation) return { data };
  return { data: { ...data, orientation }, focusId: data.root.id };
}

/** Collapses or expands a node: the given value, else the opposite of the current; never for a leaf. */
export function toggleCollapse(data: MindMapData, id: string, collapsed?: boolean): MindMapEdit {
  const node = findNode(data.root, id);
  if (!node) return refused(data);
  const next = node.children.length > 0 && (collapsed ?? !node.collapsed);
  if (next === node.collapsed) return { data, focusId: id };
  return {
    data: withRoot(
      data,
      replaceNode(data.root, id, (n) => ({ ...n, collapsed: next })),
    ),
    focusId: id,
  };
}
