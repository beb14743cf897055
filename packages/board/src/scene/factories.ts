import { isShapeId, shapeBaseType, type ShapeId } from "../shapes/catalogue.ts";
import { layoutMindMap } from "../mindmap/layout.ts";
import { defaultMindMap, normalizeMindMap } from "../mindmap/normalize.ts";
import type { MindMapData } from "../mindmap/types.ts";
import { BoardElementRegistryError, quoted } from "./errors.ts";
import { createId } from "./ids.ts";
import { isBuiltInType, type ElementTypeRegistry } from "./registry.ts";
import { DEFAULT_BACKGROUND, defaultEdgeStyle, defaultElementStyle } from "./style.ts";
import type {
  BoardEdge,
  BoardScene,
  CardElement,
  CustomElement,
  EdgeStyle,
  ElementCommon,
  ElementStyle,
  FrameElement,
  ImageElement,
  JsonObject,
  MindMapElement,
  NoteElement,
  PenElement,
  PenPoint,
  Point,
  ShapeElement,
  ShapeElementType,
  TextElement,
} from "./types.ts";

export function createEmptyScene(): BoardScene {
  return { version: 1, elements: [], edges: [], groups: [], background: DEFAULT_BACKGROUND };
}

/** Common fields a factory accepts; the id is always new. */
export interface ElementOptions {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  rotation?: number;
  zIndex?: number;
  locked?: boolean;
  style?: Partial<ElementStyle>;
}

interface KindDefaults {
  width: number;
  height: number;
  style: Partial<ElementStyle>;
}

const shapeStyle = (fill: string, stroke: string, borderRadius: number): Partial<ElementStyle> => ({
  fill,
  stroke,
  borderRadius,
  textAlign: "center",
  fontSize: 16,
});

const KIND_DEFAULTS = {
  rectangle: { width: 180, height: 110, style: shapeStyle("#eee9ff", "#5b46c4", 10) },
  ellipse: { width: 180, height: 110, style: shapeStyle("#fff1e9", "#8a5a2b", 0) },
  diamond: { width: 160, height: 130, style: shapeStyle("#eee9ff", "#5b46c4", 0) },
  text: { width: 280, height: 64, style: { fontSize: 20, stroke: "#2f2a3d", fill: "transparent" } },
  note: {
    width: 220,
    height: 200,
    style: { fill: "#fef3c7", stroke: "#4a3f28", strokeWidth: 1, fontSize: 14, borderRadius: 5 },
  },
  pen: { width: 120, height: 60, style: { stroke: "#2f2a3d", fill: "transparent", strokeWidth: 3 } },
  image: { width: 320, height: 220, style: { stroke: "#d8d1e6", fill: "#ffffff" } },
  card: { width: 360, height: 210, style: { stroke: "#e3dcf2", fill: "#ffffff" } },
  frame: {
    width: 640,
    height: 420,
    style: { fill: "#ffffff", stroke: "#ded6f8", strokeWidth: 1, borderRadius: 16, fontSize: 18, textAlign: "left" },
  },
  mindmap: {
    width: 320,
    height: 160,
    style: { fill: "transparent", stroke: "transparent", strokeWidth: 0, borderRadius: 0 },
  },
  custom: { width: 320, height: 180, style: { fill: "#f7f5fc", stroke: "#8a7bb8", strokeWidth: 1, borderRadius: 12 } },
} satisfies Record<string, KindDefaults>;

function common(kind: KindDefaults, options: ElementOptions): ElementCommon {
  return {
    id: createId("b"),
    x: options.x ?? 0,
    y: options.y ?? 0,
    width: Math.max(1, options.width ?? kind.width),
    height: Math.max(1, options.height ?? kind.height),
    rotation: options.rotation ?? 0,
    zIndex: options.zIndex ?? 1,
    locked: options.locked ?? false,
    style: defaultElementStyle({ ...kind.style, ...options.style }),
  };
}

export interface ShapeOptions extends ElementOptions {
  label?: string;
  shape?: ShapeId;
}

/** A rectangle, ellipse or diamond; with a catalogue shape the element takes the shape's base type. */
export function createShapeElement(type: ShapeElementType, options: ShapeOptions = {}): ShapeElement {
  const shape = isShapeId(options.shape) ? options.shape : undefined;
  const finalType = (shape && shapeBaseType(shape)) || type;
  const element: ShapeElement = { ...common(KIND_DEFAULTS[finalType], options), type: finalType, label: options.label ?? "" };
  if (shape) element.shape = shape;
  return element;
}

export function createTextElement(options: ElementOptions & { text?: string } = {}): TextElement {
  return { ...common(KIND_DEFAULTS.text, options), type: "text", text: options.text ?? "" };
}

export function createNoteElement(options: ElementOptions & { text?: string } = {}): NoteElement {
  return { ...common(KIND_DEFAULTS.note, options), type: "note", text: options.text ?? "" };
}

export function createPenElement(options: ElementOptions & { points?: readonly PenPoint[] } = {}): PenElement {
  const points = (options.points ?? []).map((p): PenPoint => [p[0], p[1], p[2]]);
  return { ...common(KIND_DEFAULTS.pen, options), type: "pen", points };
}

export interface ImageOptions extends ElementOptions {
  src?: string;
  assetId?: string;
  alt?: string;
  caption?: string;
}

export function createImageElement(options: ImageOptions = {}): ImageElement {
  return {
    ...common(KIND_DEFAULTS.image, options),
    type: "image",
    src: options.src ?? "",
    ...(options.assetId ? { assetId: options.assetId } : {}),
    alt: options.alt ?? "",
    ...(options.caption ? { caption: options.caption } : {}),
  };
}

export function createCardElement(
  options: ElementOptions & { title?: string; body?: string; data?: JsonObject } = {},
): CardElement {
  return {
    ...common(KIND_DEFAULTS.card, options),
    type: "card",
    title: options.title ?? "Novo cartão",
    body: options.body ?? "",
    data: { ...options.data },
  };
}

/** A presentation order is kept only when it is a finite number of at least 1, taken down to an integer. */
export function validPresentationOrder(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value >= 1 ? Math.floor(value) : undefined;
}

export function createFrameElement(options: ElementOptions & { label?: string; presentationOrder?: number } = {}): FrameElement {
  const element: FrameElement = { ...common(KIND_DEFAULTS.frame, options), type: "frame", label: options.label ?? "" };
  const order = validPresentationOrder(options.presentationOrder);
  if (order !== undefined) element.presentationOrder = order;
  return element;
}

/** A mind map at least as large as its laid-out data (and 320 x 160). */
export function createMindMapElement(options: ElementOptions & { data?: MindMapData } = {}): MindMapElement {
  const data = options.data ? normalizeMindMap(options.data) : defaultMindMap();
  const layout = layoutMindMap(data.root, { orientation: data.orientation });
  const kind: KindDefaults = {
    ...KIND_DEFAULTS.mindmap,
    width: Math.max(KIND_DEFAULTS.mindmap.width, layout.width),
    height: Math.max(KIND_DEFAULTS.mindmap.height, layout.height),
  };
  return { ...common(kind, options), type: "mindmap", data };
}

export interface CustomOptions extends ElementOptions {
  schemaVersion?: number;
  label?: string;
  data?: JsonObject;
}

export function createCustomElement(customType: string, options: CustomOptions = {}): CustomElement {
  if (customType.trim() === "") throw new BoardElementRegistryError("O elemento personalizado precisa de um tipo.");
  const schemaVersion = options.schemaVersion ?? 1;
  if (!Number.isSafeInteger(schemaVersion) || schemaVersion < 1) {
    throw new BoardElementRegistryError("A versão do payload precisa ser um inteiro positivo.");
  }
  return {
    ...common(KIND_DEFAULTS.custom, options),
    type: "custom",
    customType,
    schemaVersion,
    label: options.label ?? "",
    data: { ...options.data },
  };
}

/** An element of a registered outside type, sized and filled by its definition. */
export function createRegisteredElement<View>(
  registry: ElementTypeRegistry<View>,
  type: string,
  options: Omit<CustomOptions, "schemaVersion"> = {},
): CustomElement {
  const definition = registry.get(type);
  if (!definition) throw new BoardElementRegistryError(`O tipo ${quoted(type)} não está registrado.`);
  if (isBuiltInType(type)) {
    throw new BoardElementRegistryError(`O tipo ${quoted(type)} é embutido; use a fábrica específica.`);
  }
  const size = definition.defaultSize ?? { width: 320, height: 180 };
  return createCustomElement(type, {
    ...options,
    width: options.width ?? size.width,
    height: options.height ?? size.height,
    schemaVersion: definition.schemaVersion,
    label: options.label ?? definition.name,
    data: { ...definition.createData?.(), ...options.data },
  });
}

export interface EdgeOptions {
  id?: string;
  sourceHandle?: string | null;
  targetHandle?: string | null;
  zIndex?: number;
  style?: Partial<EdgeStyle>;
  bendPoints?: readonly Point[];
}

export function createEdge(source: string, target: string, options: EdgeOptions = {}): BoardEdge {
  const edge: BoardEdge = {
    id: options.id ?? createId("edge"),
    source,
    target,
    sourceHandle: options.sourceHandle ?? null,
    targetHandle: options.targetHandle ?? null,
    label: "",
    zIndex: options.zIndex ?? 0,
    style: defaultEdgeStyle(options.style),
  };
  if (options.bendPoints && options.bendPoints.length > 0) {
    edge.bendPoints = options.bendPoints.map((p) => ({ x: p.x, y: p.y }));
  }
  return edge;
}
