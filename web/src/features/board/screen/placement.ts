// What the add menu is about to place: the request kinds, their ghost sizes and labels, and how each is inserted.
import {
  COLLECTION_VIEW_TYPE,
  DOCUMENT_REFERENCE_TYPE,
  EXTERNAL_LINK_TYPE,
  createCardElement,
  createMindMapElement,
  createNoteElement,
  createTextElement,
  type BoardElement,
  type DocumentReferenceKind,
  type Point,
} from "@vindra/board";

export interface Size {
  width: number;
  height: number;
}

/** A library item as placement sees it; the libraries piece supplies and inserts it. */
export interface PlacementLibraryItem {
  /** The library the item belongs to. */
  libraryId: string;
  id: string;
  title: string;
  /** The item's declared size, when it has one. */
  size?: Size;
  entry: "structured-card" | "custom-type" | "elements";
}

export type PlacementRequest =
  | { kind: "card" }
  | { kind: "note" }
  | { kind: "text" }
  | { kind: "mindmap" }
  | { kind: "reference"; documentId: string; documentKind: DocumentReferenceKind }
  | { kind: "collection-view"; collectionId: string; viewId?: string }
  | { kind: "external-link"; url: string; title: string }
  | { kind: "template"; templateId: string; name?: string }
  | { kind: "library-item"; item: PlacementLibraryItem; libraryName: string; values?: Record<string, unknown> };

export type PlacementKind = PlacementRequest["kind"];

const FIXED_SIZES: Record<Exclude<PlacementKind, "library-item">, Size> = {
  card: { width: 360, height: 210 },
  note: { width: 220, height: 200 },
  text: { width: 280, height: 64 },
  mindmap: { width: 384, height: 256 },
  reference: { width: 240, height: 56 },
  "collection-view": { width: 360, height: 300 },
  "external-link": { width: 260, height: 64 },
  template: { width: 320, height: 200 },
};

const LIBRARY_ENTRY_SIZES: Record<PlacementLibraryItem["entry"], Size> = {
  "structured-card": { width: 240, height: 110 },
  "custom-type": { width: 260, height: 140 },
  elements: { width: 320, height: 200 },
};

/** The ghost's size in board units. */
export function placementSize(request: PlacementRequest): Size {
  if (request.kind === "library-item") return request.item.size ?? LIBRARY_ENTRY_SIZES[request.item.entry];
  return FIXED_SIZES[request.kind];
}

const KIND_LABELS: Record<Exclude<PlacementKind, "template" | "library-item">, string> = {
  card: "Cartão",
  note: "Nota",
  text: "Texto",
  mindmap: "Mapa mental",
  reference: "Referência",
  "collection-view": "Visão de coleção",
  "external-link": "Link externo",
};

/**
 * The request's label. Fixed labels are Portuguese texts the screen translates; a template's or library item's own name
 * is shown as it stands, so `translated` says which one this is.
 */
export function placementLabel(request: PlacementRequest): { text: string; translated: boolean } {
  if (request.kind === "template") {
    return request.name?.trim() ? { text: request.name, translated: false } : { text: "Modelo", translated: true };
  }
  if (request.kind === "library-item") {
    return { text: request.item.title.trim() ? request.item.title : request.libraryName, translated: false };
  }
  return { text: KIND_LABELS[request.kind], translated: true };
}

/** Whether two requests place the same thing; starting the same request again cancels it. */
export function samePlacement(a: PlacementRequest | null, b: PlacementRequest): boolean {
  if (!a || a.kind !== b.kind) return false;
  switch (b.kind) {
    case "reference":
      return a.kind === "reference" && a.documentId === b.documentId;
    case "collection-view":
      return a.kind === "collection-view" && a.collectionId === b.collectionId && a.viewId === b.viewId;
    case "external-link":
      return a.kind === "external-link" && a.url === b.url && a.title === b.title;
    case "template":
      return a.kind === "template" && a.templateId === b.templateId;
    case "library-item":
      return (
        a.kind === "library-item" &&
        a.item.libraryId === b.item.libraryId &&
        a.item.id === b.item.id &&
        a.libraryName === b.libraryName
      );
    default:
      return true;
  }
}

/** The top-left corner that centres a box of this size on the point. */
export function centredAt(point: Point, size: Size): Point {
  return { x: point.x - size.width / 2, y: point.y - size.height / 2 };
}

/** A built-in element a request inserts, centred on the point; null for the kinds inserted another way. */
export function builtInElement(request: PlacementRequest, point: Point): BoardElement | null {
  const size = placementSize(request);
  switch (request.kind) {
    case "card":
      return createCardElement({
        ...centredAt(point, size),
        ...size,
        title: "Novo cartão",
        body: "Escreva aqui o conteúdo deste cartão.",
      });
    case "note":
      return createNoteElement({ ...centredAt(point, size), ...size });
    case "text":
      return createTextElement({ ...centredAt(point, size), ...size });
    case "mindmap": {
      // The ghost is a fixed size; the map is centred by the size its own layout gives it.
      const element = createMindMapElement();
      return { ...element, ...centredAt(point, element) };
    }
    default:
      return null;
  }
}

/** The custom element a request inserts: its registered type and creation options; null for other kinds. */
export function customElementFor(
  request: PlacementRequest,
  point: Point,
): { type: string; label: string; data: Record<string, unknown>; x: number; y: number; width: number; height: number } | null {
  const size = placementSize(request);
  const box = { ...centredAt(point, size), ...size };
  switch (request.kind) {
    case "reference":
      return {
        type: DOCUMENT_REFERENCE_TYPE,
        label: "",
        data: { documentId: request.documentId, kind: request.documentKind, showPreview: false },
        ...box,
      };
    case "collection-view":
      return {
        type: COLLECTION_VIEW_TYPE,
        label: "",
        data: { collectionId: request.collectionId, ...(request.viewId ? { viewId: request.viewId } : {}) },
        ...box,
      };
    case "external-link":
      return { type: EXTERNAL_LINK_TYPE, label: request.title, data: { url: request.url }, ...box };
    default:
      return null;
  }
}
