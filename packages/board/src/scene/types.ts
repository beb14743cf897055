import type { MarkerId } from "../connectors/markers.ts";
import type { EdgeCurve } from "../connectors/routes.ts";
import type { MindMapData } from "../mindmap/types.ts";
import type { Point } from "../shapes/path.ts";
import type { ShapeId } from "../shapes/catalogue.ts";

export type { EdgeCurve, Point };

export type StrokeStyle = "solid" | "dashed" | "dotted";
export type TextAlign = "left" | "center" | "right";

export interface ElementStyle {
  stroke: string;
  fill: string;
  /** 0.5 to 24 */
  strokeWidth: number;
  strokeStyle: StrokeStyle;
  /** 0.05 to 1 */
  opacity: number;
  /** 8 to 120 */
  fontSize: number;
  /** At most 160 characters. */
  fontFamily: string;
  textAlign: TextAlign;
  /** 0 to 999 */
  borderRadius: number;
}

export interface EdgeStyle {
  stroke: string;
  /** 0.5 to 24 */
  strokeWidth: number;
  strokeStyle: StrokeStyle;
  startMarker: boolean;
  endMarker: boolean;
  startMarkerType?: MarkerId;
  endMarkerType?: MarkerId;
  curve: EdgeCurve;
}

/** Fields every element has, in stored key order. */
export interface ElementCommon {
  id: string;
  x: number;
  y: number;
  width: number;
  height: number;
  /** Carried unchanged; nothing in the board engine draws or edits it. */
  rotation: number;
  zIndex: number;
  locked: boolean;
  style: ElementStyle;
}

export type ShapeElementType = "rectangle" | "ellipse" | "diamond";

export interface ShapeElement extends ElementCommon {
  type: ShapeElementType;
  label: string;
  /** A catalogue shape; the element is drawn with its geometry. */
  shape?: ShapeId;
}

export interface TextElement extends ElementCommon {
  type: "text";
  text: string;
}

export interface NoteElement extends ElementCommon {
  type: "note";
  text: string;
}

/** x and y relative to the element's top-left corner, and pressure 0 to 1. */
export type PenPoint = [number, number, number];

export interface PenElement extends ElementCommon {
  type: "pen";
  points: PenPoint[];
}

export interface ImageElement extends ElementCommon {
  type: "image";
  /** A data URL, an http(s) URL or a relative path; may be empty when assetId is set. */
  src: string;
  assetId?: string;
  alt: string;
  caption?: string;
}

export type JsonObject = Record<string, unknown>;

export interface CardElement extends ElementCommon {
  type: "card";
  title: string;
  body: string;
  /** Free for the host's card renderer. */
  data: JsonObject;
}

export interface FrameElement extends ElementCommon {
  type: "frame";
  label: string;
  /** Position among the presentation's slides, from 1. */
  presentationOrder?: number;
}

export interface MindMapElement extends ElementCommon {
  type: "mindmap";
  data: MindMapData;
}

export interface CustomElement extends ElementCommon {
  type: "custom";
  /** The registered type id. */
  customType: string;
  /** Version of `data`, at least 1. */
  schemaVersion: number;
  label: string;
  data: JsonObject;
}

export type BoardElement =
  | ShapeElement
  | TextElement
  | NoteElement
  | PenElement
  | ImageElement
  | CardElement
  | FrameElement
  | MindMapElement
  | CustomElement;

export type BoardElementType = BoardElement["type"];
export type BuiltInElementType = Exclude<BoardElementType, "custom">;

export interface BoardEdge {
  id: string;
  source: string;
  target: string;
  /** null lets the canvas choose the side. */
  sourceHandle: string | null;
  targetHandle: string | null;
  label: string;
  zIndex: number;
  style: EdgeStyle;
  /** 1 to 24 points the connector passes through; absent when empty. */
  bendPoints?: Point[];
}

/** Flat: a group holds elements, never other groups. */
export interface BoardGroup {
  id: string;
  memberIds: string[];
}

export interface BoardScene {
  version: 1;
  /** Insertion order; painting order is by zIndex. */
  elements: BoardElement[];
  edges: BoardEdge[];
  groups: BoardGroup[];
  background: string;
  /** Style of the next connector drawn; missing means the default. */
  edgeStyle?: EdgeStyle;
}

/** The clipboard form: a fragment of a scene, custom elements in memory form. */
export interface BoardClipboard {
  version: 1;
  elements: BoardElement[];
  edges: BoardEdge[];
  groups?: BoardGroup[];
}

/** What templates and libraries insert. */
export interface BoardFragment {
  elements: BoardElement[];
  edges?: BoardEdge[];
  groups?: BoardGroup[];
  background?: string;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A change to one element; a missing field keeps its value. */
export interface ElementPatch {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  rotation?: number;
  zIndex?: number;
  locked?: boolean;
  style?: Partial<ElementStyle>;
  text?: string;
  label?: string;
  points?: PenPoint[];
  src?: string;
  /** null removes the asset id. */
  assetId?: string | null;
  alt?: string;
  /** null (or the empty text) removes the caption. */
  caption?: string | null;
  title?: string;
  body?: string;
  data?: JsonObject;
  /** null, a non-finite number or one below 1 removes the order. */
  presentationOrder?: number | null;
  mindMapData?: MindMapData;
  /** null removes the shape and keeps the type. */
  shape?: ShapeId | null;
}

export interface ElementPatchEntry {
  id: string;
  patch: ElementPatch;
}
