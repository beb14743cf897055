import { shapeBaseType, type ShapeId } from "../../shapes/catalogue.ts";
import { defaultEdgeStyle, defaultElementStyle } from "../../scene/style.ts";
import type { BoardEdge, BoardElement, EdgeCurve, ElementStyle, ShapeElement } from "../../scene/types.ts";
import type { LibraryItem } from "../types.ts";

/* Small factories the built-in libraries are written with: fixed ids and positions, so the libraries never change. */

export interface Role {
  fill: string;
  stroke: string;
}

export interface ShapeSpec {
  id: string;
  title: string;
  category: string;
  size: [number, number];
  role: Role;
  /** The catalogue shape; the item id when not given. */
  shape?: ShapeId;
  /** The element's text; the title when not given. */
  label?: string;
  style?: Partial<ElementStyle>;
}

export interface ShapeElementSpec {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  shape: ShapeId;
  label: string;
  zIndex?: number;
  style: ElementStyle;
}

export function shapeElement(spec: ShapeElementSpec): ShapeElement {
  return {
    id: spec.id,
    x: spec.x,
    y: spec.y,
    width: spec.width,
    height: spec.height,
    rotation: 0,
    zIndex: spec.zIndex ?? 1,
    locked: false,
    style: spec.style,
    type: shapeBaseType(spec.shape) ?? "rectangle",
    label: spec.label,
    shape: spec.shape,
  };
}

/** A library's shape-item factory: the role colours, the corner radius and font size its shapes share. */
export function shapeItems(base: { borderRadius: number; fontSize: number }) {
  return (spec: ShapeSpec): LibraryItem => {
    const [width, height] = spec.size;
    const style = defaultElementStyle({
      fill: spec.role.fill,
      stroke: spec.role.stroke,
      borderRadius: base.borderRadius,
      textAlign: "center",
      fontSize: base.fontSize,
      ...spec.style,
    });
    const element = shapeElement({
      id: `${spec.id}-shape`,
      x: 0,
      y: 0,
      width,
      height,
      shape: spec.shape ?? (spec.id as ShapeId),
      label: spec.label ?? spec.title,
      style,
    });
    return fragmentItem(spec.id, spec.title, spec.category, spec.size, [element]);
  };
}

export function fragmentItem(
  id: string,
  title: string,
  category: string,
  [width, height]: [number, number],
  elements: BoardElement[],
  edges: BoardEdge[] = [],
): LibraryItem {
  return { id, title, category, size: { width, height }, entry: { kind: "fragment", content: { elements, edges } } };
}

export interface ConnectorSpec {
  id: string;
  source: string;
  target: string;
  sourceHandle?: string;
  targetHandle?: string;
  label?: string;
  curve: EdgeCurve;
  zIndex: number;
}

export function connector(spec: ConnectorSpec): BoardEdge {
  return {
    id: spec.id,
    source: spec.source,
    target: spec.target,
    sourceHandle: spec.sourceHandle ?? null,
    targetHandle: spec.targetHandle ?? null,
    label: spec.label ?? "",
    zIndex: spec.zIndex,
    style: defaultEdgeStyle({ curve: spec.curve }),
  };
}
