import { pathToText } from "../shapes/path.ts";
import { countNodes } from "./normalize.ts";
import type { MindMapNode, MindMapOrientation, MindMapSide } from "./types.ts";

export interface BranchColors {
  accent: string;
  /** The ground of the branch's own node, under the theme's node text. */
  tint: string;
}

// Each branch's accent with its pale tint, and the dark tint (a quarter of the accent over the dark node
// colour) that carries the light node text on a dark canvas.
const BRANCH_PALETTE: readonly (BranchColors & { darkTint: string })[] = [
  { accent: "#6f5bd0", tint: "#f1edff", darkTint: "#382f5a" },
  { accent: "#247b72", tint: "#e7f7f2", darkTint: "#243741" },
  { accent: "#c26a2e", tint: "#fff2e7", darkTint: "#4d322f" },
  { accent: "#b33d69", tint: "#fff0f5", darkTint: "#49273f" },
  { accent: "#3e6bc4", tint: "#edf3ff", darkTint: "#2b3356" },
  { accent: "#78852b", tint: "#f4f7e7", darkTint: "#3a3a2f" },
];

/** Accent and tint of a root-level branch, for a light or a dark canvas. */
export function branchColors(index: number, dark = false): BranchColors {
  const n = BRANCH_PALETTE.length;
  const i = Number.isFinite(index) ? ((Math.floor(index) % n) + n) % n : 0;
  const entry = BRANCH_PALETTE[i]!;
  return { accent: entry.accent, tint: dark ? entry.darkTint : entry.tint };
}

export type MindMapNodeKind = "root" | "branch" | "leaf";

/** A node's text colour and its ground. */
export interface MindMapNodeColours {
  ink: string;
  ground: string;
}

/** How a node is coloured: the root in the brand colour, branches on their tint, leaves on the node colour. */
export function mindMapNodeColours(kind: MindMapNodeKind, branchIndex: number, dark: boolean): MindMapNodeColours {
  if (kind === "root") return { ink: "#ffffff", ground: "#6f5bd0" };
  const ink = dark ? "#f1eef7" : "#2f2a3d";
  if (kind === "branch") return { ink, ground: branchColors(branchIndex, dark).tint };
  return { ink, ground: dark ? "#241f30" : "#ffffff" };
}

export interface NodeSize {
  width: number;
  height: number;
}

/** Size of a node before the view has measured it. */
export function estimateMindMapNodeSize(text: string, depth: number): NodeSize {
  const isRoot = depth === 0;
  const width = isRoot ? 182 : depth === 1 ? 158 : 150;
  const fontSize = isRoot ? 15 : depth === 1 ? 13.5 : 13;
  const lineHeight = 1.38 * fontSize;
  const padX = isRoot ? 18 : 12;
  const padY = isRoot ? 10 : 8;
  const perLine = Math.max(8, Math.floor(Math.max(48, width - 2 * padX) / (fontSize * (isRoot ? 0.6 : 0.55))));
  const lines = Math.max(1, Math.ceil(Array.from(text).length / perLine));
  const height = Math.round(Math.max(isRoot ? 46 : 36, lines * lineHeight + 2 * padY));
  return { width, height };
}

export type MindMapNodeSide = "root" | MindMapSide;

export interface MindMapLayoutNode {
  id: string;
  node: MindMapNode;
  parentId: string | null;
  depth: number;
  side: MindMapNodeSide;
  branchIndex: number;
  x: number;
  y: number;
  width: number;
  height: number;
  centerX: number;
  centerY: number;
  /** Every descendant, collapsed ones included. */
  descendantCount: number;
}

export interface MindMapConnector {
  id: string;
  fromId: string;
  toId: string;
  fromX: number;
  fromY: number;
  toX: number;
  toY: number;
  depth: number;
  side: MindMapSide;
  branchIndex: number;
  accent: string;
}

export interface MindMapLayout {
  rootId: string;
  orientation: MindMapOrientation;
  nodes: MindMapLayoutNode[];
  connectors: MindMapConnector[];
  width: number;
  height: number;
  branchCount: number;
}

export interface MindMapLayoutOptions {
  orientation?: MindMapOrientation;
  horizontalGap?: number;
  /** Margin around the drawing. */
  padding?: number;
  /** Measured sizes by node id; used when both sides are above 0. */
  sizes?: ReadonlyMap<string, NodeSize> | Readonly<Record<string, NodeSize>>;
}

const SIBLING_GAP_Y = 14;
const SIBLING_GAP_X = 20;
const LEVEL_GAP_Y = 64;

interface Sized {
  node: MindMapNode;
  depth: number;
  width: number;
  height: number;
  subtreeWidth: number;
  subtreeHeight: number;
  children: Sized[];
}

function measuredSize(sizes: MindMapLayoutOptions["sizes"], id: string): NodeSize | undefined {
  if (!sizes) return undefined;
  const size =
    sizes instanceof Map ? sizes.get(id) : Object.hasOwn(sizes, id) ? (sizes as Record<string, NodeSize>)[id] : undefined;
  return size && size.width > 0 && size.height > 0 ? size : undefined;
}

function sumWithGaps(values: readonly number[], gap: number): number {
  return values.reduce((sum, v) => sum + v, 0) + gap * Math.max(0, values.length - 1);
}

export function layoutMindMap(root: MindMapNode, options: MindMapLayoutOptions = {}): MindMapLayout {
  const orientation = options.orientation ?? "horizontal";
  const gap = options.horizontalGap ?? 58;
  const margin = options.padding ?? 32;

  const size = (node: MindMapNode, depth: number): Sized => {
    const { width, height } = measuredSize(options.sizes, node.id) ?? estimateMindMapNodeSize(node.text, depth);
    const children = node.collapsed ? [] : node.children.map((child) => size(child, depth + 1));
    return {
      node,
      depth,
      width,
      height,
      subtreeWidth: Math.max(
        width,
        sumWithGaps(
          children.map((c) => c.subtreeWidth),
          SIBLING_GAP_X,
        ),
      ),
      subtreeHeight: Math.max(
        height,
        sumWithGaps(
          children.map((c) => c.subtreeHeight),
          SIBLING_GAP_Y,
        ),
      ),
      children,
    };
  };

  const nodes: MindMapLayoutNode[] = [];
  const connectors: MindMapConnector[] = [];
  const place = (
    item: Sized,
    parent: MindMapLayoutNode | null,
    side: MindMapNodeSide,
    branchIndex: number,
    centerX: number,
    centerY: number,
  ): MindMapLayoutNode => {
    const placed: MindMapLayoutNode = {
      id: item.node.id,
      node: item.node,
      parentId: parent ? parent.id : null,
      depth: item.depth,
      side,
      branchIndex,
      x: centerX - item.width / 2,
      y: centerY - item.height / 2,
      width: item.width,
      height: item.height,
      centerX,
      centerY,
      descendantCount: countNodes(item.node) - 1,
    };
    nodes.push(placed);
    return placed;
  };

  const placeChildren = (
    parentItem: Sized,
    parent: MindMapLayoutNode,
    children: readonly Sized[],
    sideOf: (index: number) => MindMapSide,
    branchOf: (index: number) => number,
    indices: readonly number[],
  ): void => {
    if (orientation === "vertical") {
      let left =
        parent.centerX -
        sumWithGaps(
          children.map((c) => c.subtreeWidth),
          SIBLING_GAP_X,
        ) /
          2;
      children.forEach((child, k) => {
        const i = indices[k] as number;
        const cx = left + child.subtreeWidth / 2;
        const cy = parent.centerY + parent.height / 2 + LEVEL_GAP_Y + child.height / 2;
        left += child.subtreeWidth + SIBLING_GAP_X;
        descend(child, parent, sideOf(i), branchOf(i), cx, cy);
      });
      return;
    }
    let top =
      parent.centerY -
      sumWithGaps(
        children.map((c) => c.subtreeHeight),
        SIBLING_GAP_Y,
      ) /
        2;
    children.forEach((child, k) => {
      const i = indices[k] as number;
      const side = sideOf(i);
      const sign = side === "left" ? -1 : 1;
      const cx = parent.centerX + sign * (parentItem.width / 2 + gap + child.width / 2);
      const cy = top + child.subtreeHeight / 2;
      top += child.subtreeHeight + SIBLING_GAP_Y;
      descend(child, parent, side, branchOf(i), cx, cy);
    });
  };

  const descend = (
    item: Sized,
    parent: MindMapLayoutNode,
    side: MindMapSide,
    branchIndex: number,
    cx: number,
    cy: number,
  ): void => {
    const placed = place(item, parent, side, branchIndex, cx, cy);
    connectors.push(connectorBetween(parent, placed, side, branchIndex));
    placeChildren(
      item,
      placed,
      item.children,
      () => side,
      () => branchIndex,
      item.children.map((_, i) => i),
    );
  };

  const connectorBetween = (
    from: MindMapLayoutNode,
    to: MindMapLayoutNode,
    side: MindMapSide,
    branchIndex: number,
  ): MindMapConnector => {
    const [fromX, fromY, toX, toY] =
      orientation === "vertical"
        ? [from.centerX, from.y + from.height, to.centerX, to.y]
        : side === "left"
          ? [from.x, from.centerY, to.x + to.width, to.centerY]
          : [from.x + from.width, from.centerY, to.x, to.centerY];
    return {
      id: `${from.id}:${to.id}`,
      fromId: from.id,
      toId: to.id,
      fromX,
      fromY,
      toX,
      toY,
      depth: to.depth,
      side,
      branchIndex,
      accent: branchColors(branchIndex).accent,
    };
  };

  const sizedRoot = size(root, 0);
  const rootPlaced = place(sizedRoot, null, "root", 0, 0, 0);
  const rootSide = (index: number): MindMapSide => {
    if (orientation === "vertical") return "right";
    return sizedRoot.children[index]?.node.side ?? (index % 2 === 0 ? "right" : "left");
  };
  const all = sizedRoot.children.map((_, i) => i);
  if (orientation === "vertical") {
    placeChildren(sizedRoot, rootPlaced, sizedRoot.children, rootSide, (i) => i, all);
  } else {
    for (const side of ["right", "left"] as const) {
      const indices = all.filter((i) => rootSide(i) === side);
      placeChildren(
        sizedRoot,
        rootPlaced,
        indices.map((i) => sizedRoot.children[i] as Sized),
        rootSide,
        (i) => i,
        indices,
      );
    }
  }

  // Shift everything so the drawing starts at the margin.
  const minX = Math.min(...nodes.map((n) => n.x));
  const minY = Math.min(...nodes.map((n) => n.y));
  const maxX = Math.max(...nodes.map((n) => n.x + n.width));
  const maxY = Math.max(...nodes.map((n) => n.y + n.height));
  const dx = margin - minX;
  const dy = margin - minY;
  const byId = new Map<string, MindMapLayoutNode>();
  const shifted = nodes.map((n) => {
    const moved = { ...n, x: n.x + dx, y: n.y + dy, centerX: n.centerX + dx, centerY: n.centerY + dy };
    byId.set(moved.id, moved);
    return moved;
  });
  // Depth-first order: the root, then each subtree.
  const order = new Map<string, number>();
  const walk = (node: MindMapNode): void => {
    order.set(node.id, order.size);
    if (!node.collapsed) node.children.forEach(walk);
  };
  walk(root);
  shifted.sort((a, b) => (order.get(a.id) ?? 0) - (order.get(b.id) ?? 0));
  const shiftedConnectors = connectors
    .map((c) => ({ ...c, fromX: c.fromX + dx, fromY: c.fromY + dy, toX: c.toX + dx, toY: c.toY + dy }))
    .sort((a, b) => (order.get(a.toId) ?? 0) - (order.get(b.toId) ?? 0));

  return {
    rootId: root.id,
    orientation,
    nodes: shifted,
    connectors: shiftedConnectors,
    width: Math.max(1, maxX - minX + 2 * margin),
    height: Math.max(1, maxY - minY + 2 * margin),
    branchCount: root.children.length,
  };
}

/** SVG path text of one cubic from the parent to the child along the map's main axis. */
export function mindMapConnectorPath(
  connector: Pick<MindMapConnector, "fromX" | "fromY" | "toX" | "toY">,
  orientation: MindMapOrientation,
): string {
  const { fromX, fromY, toX, toY } = connector;
  const sign = (v: number): number => (v < 0 ? -1 : 1);
  if (orientation === "vertical") {
    const dy = toY - fromY;
    const n = Math.max(26, 0.52 * Math.abs(dy)) * sign(dy);
    return pathToText([
      { type: "M", x: fromX, y: fromY },
      { type: "C", x1: fromX, y1: fromY + n, x2: toX, y2: toY - n, x: toX, y: toY },
    ]);
  }
  const dx = toX - fromX;
  const r = Math.max(30, 0.52 * Math.abs(dx)) * sign(dx);
  return pathToText([
    { type: "M", x: fromX, y: fromY },
    { type: "C", x1: fromX + r, y1: fromY, x2: toX - r, y2: toY, x: toX, y: toY },
  ]);
}

export interface MindMapConnectorStroke {
  haloWidth: number;
  haloOpacity: number;
  width: number;
  opacity: number;
}

/** How a connector is drawn: a halo in the canvas colour under a stroke in the branch accent. */
export function mindMapConnectorStroke(depth: number): MindMapConnectorStroke {
  return depth <= 1
    ? { haloWidth: 6, haloOpacity: 0.7, width: 2.4, opacity: 0.92 }
    : { haloWidth: 6, haloOpacity: 0.7, width: 1.7, opacity: 0.64 };
}
