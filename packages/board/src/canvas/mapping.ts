import { Position, type Edge, type Node, type NodeHandle } from "@xyflow/react";
import { strokeInk } from "../controller/ink.ts";
import type { BoardEdge, BoardElement, BoardScene } from "../scene/types.ts";
import { HANDLE_SIZE } from "./viewport.ts";

export interface ElementNodeData extends Record<string, unknown> {
  element: BoardElement;
  darkCanvas: boolean;
  sectionTarget: boolean;
}

export type ElementNode = Node<ElementNodeData, "boardElement">;

export interface ConnectorData extends Record<string, unknown> {
  edge: BoardEdge;
  colour: string;
  reconnectable: boolean;
  bendable: boolean;
}

export type ConnectorEdge = Edge<ConnectorData, "boardEdge">;

export interface NodeFlags {
  darkCanvas: boolean;
  sectionTargetId: string | null;
  selection: ReadonlySet<string>;
  /** Nodes can be dragged (editable, or demo-editable). */
  movable: boolean;
  /** Nodes accept connections and selection. */
  editable: boolean;
  selectable: boolean;
  describe: (element: BoardElement) => string;
}

export interface EdgeFlags {
  darkCanvas: boolean;
  selection: ReadonlySet<string>;
  selectable: boolean;
  /** Editing is possible: not read-only, no space-panning, tool not "hand". */
  canEdit: boolean;
  bendable: boolean;
}

/**
 * The four handles, each a square centred on the midpoint of its side. Given with the node, they spare the
 * canvas library a first render of every node just to measure its handles.
 */
export function elementHandles(width: number, height: number): NodeHandle[] {
  const half = HANDLE_SIZE / 2;
  const handle = (id: string, position: Position, x: number, y: number): NodeHandle => ({
    id,
    type: "source",
    position,
    x: x - half,
    y: y - half,
    width: HANDLE_SIZE,
    height: HANDLE_SIZE,
  });
  return [
    handle("top", Position.Top, width / 2, 0),
    handle("right", Position.Right, width, height / 2),
    handle("bottom", Position.Bottom, width / 2, height),
    handle("left", Position.Left, 0, height / 2),
  ];
}

interface NodeEntry {
  node: ElementNode;
  element: BoardElement;
  dark: boolean;
  target: boolean;
  selected: boolean;
  movable: boolean;
  editable: boolean;
  selectable: boolean;
  label: string;
}

interface EdgeEntry {
  edge: BoardEdge;
  value: ConnectorEdge;
  dark: boolean;
  selected: boolean;
  selectable: boolean;
  canEdit: boolean;
  bendable: boolean;
}

/**
 * The canvas nodes of a scene. Each node object is kept and handed out again while its element record
 * and flags are the same, so the canvas library re-renders only the nodes that changed.
 */
export function createNodeMapper(): (scene: BoardScene, flags: NodeFlags) => ElementNode[] {
  let cache = new Map<string, NodeEntry>();
  return (scene, flags) => {
    const next = new Map<string, NodeEntry>();
    const nodes: ElementNode[] = new Array(scene.elements.length);
    let i = 0;
    for (const element of scene.elements) {
      const dark = flags.darkCanvas;
      const target = flags.sectionTargetId === element.id;
      const selected = flags.selection.has(element.id);
      const old = cache.get(element.id);
      // Custom elements take their name from the registry, so their description is compared too.
      const label = element.type === "custom" || !old || old.element !== element ? flags.describe(element) : old.label;
      let entry = old;
      if (
        !entry ||
        entry.element !== element ||
        entry.dark !== dark ||
        entry.target !== target ||
        entry.selected !== selected ||
        entry.movable !== flags.movable ||
        entry.editable !== flags.editable ||
        entry.selectable !== flags.selectable ||
        entry.label !== label
      ) {
        const size = { width: element.width, height: element.height };
        entry = {
          element,
          dark,
          target,
          selected,
          movable: flags.movable,
          editable: flags.editable,
          selectable: flags.selectable,
          label,
          node: {
            id: element.id,
            type: "boardElement",
            position: { x: element.x, y: element.y },
            data: { element, darkCanvas: dark, sectionTarget: target },
            ...size,
            initialWidth: element.width,
            initialHeight: element.height,
            measured: size,
            handles: elementHandles(element.width, element.height),
            selected,
            zIndex: element.zIndex,
            draggable: flags.movable && !element.locked,
            connectable: flags.editable,
            selectable: flags.selectable,
            deletable: false,
            ariaLabel: label,
          },
        };
      }
      next.set(element.id, entry);
      nodes[i++] = entry.node;
    }
    cache = next;
    return nodes;
  };
}

/** The canvas edges of a scene, cached per id like the nodes. */
export function createEdgeMapper(): (scene: BoardScene, flags: EdgeFlags) => ConnectorEdge[] {
  let cache = new Map<string, EdgeEntry>();
  return (scene, flags) => {
    const next = new Map<string, EdgeEntry>();
    const edges: ConnectorEdge[] = new Array(scene.edges.length);
    let i = 0;
    for (const edge of scene.edges) {
      const selected = flags.selection.has(edge.id);
      let entry = cache.get(edge.id);
      if (
        !entry ||
        entry.edge !== edge ||
        entry.dark !== flags.darkCanvas ||
        entry.selected !== selected ||
        entry.selectable !== flags.selectable ||
        entry.canEdit !== flags.canEdit ||
        entry.bendable !== flags.bendable
      ) {
        const reconnectable = selected && flags.canEdit;
        entry = {
          edge,
          dark: flags.darkCanvas,
          selected,
          selectable: flags.selectable,
          canEdit: flags.canEdit,
          bendable: flags.bendable,
          value: {
            id: edge.id,
            source: edge.source,
            target: edge.target,
            sourceHandle: edge.sourceHandle,
            targetHandle: edge.targetHandle,
            type: "boardEdge",
            data: {
              edge,
              colour: strokeInk(edge.style.stroke, flags.darkCanvas),
              reconnectable,
              bendable: flags.bendable,
            },
            selected,
            selectable: flags.selectable,
            reconnectable,
            deletable: false,
            zIndex: edge.zIndex,
          },
        };
      }
      next.set(edge.id, entry);
      edges[i++] = entry.value;
    }
    cache = next;
    return edges;
  };
}
