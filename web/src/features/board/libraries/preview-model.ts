import {
  INFRASTRUCTURE_SERVICE_TYPE,
  STRUCTURED_CARD_TYPE,
  UML_CLASS_TYPE,
  parseInfrastructureService,
  parseUmlClass,
  pathToText,
  shapeGeometry,
  umlAttributeText,
  umlMethodText,
  umlStereotypeMarker,
  type BoardElement,
  type JsonObject,
  type StructuredCardDescriptor,
} from "@vindra/board";
import type { LibraryItem } from "@vindra/board/libraries";

/* What an item's tile draws in its 88 × 54 box: its elements in outline, or a small card of what it makes. */

export const PREVIEW_BOX = { width: 88, height: 54 } as const;
const FIT = { width: 78, height: 44, scale: 1.6 } as const;

export type PreviewMark =
  | { kind: "path"; d: string; x: number; y: number; filled: boolean; dashed: boolean }
  | { kind: "frame"; x: number; y: number; width: number; height: number; dashed: boolean }
  | { kind: "block"; x: number; y: number; width: number; height: number }
  | { kind: "line"; x1: number; y1: number; x2: number; y2: number; dashed: boolean };

export type ItemPreview =
  | { kind: "drawing"; marks: PreviewMark[] }
  | { kind: "card"; stereotype: string; name: string; lines: [string, string] }
  | { kind: "service"; name: string; detail: string }
  | { kind: "type"; title: string; type: string };

const ELLIPSE = (w: number, h: number) =>
  `M 0 ${h / 2} A ${w / 2} ${h / 2} 0 1 0 ${w} ${h / 2} A ${w / 2} ${h / 2} 0 1 0 0 ${h / 2} Z`;
const DIAMOND = (w: number, h: number) => `M ${w / 2} 0 L ${w} ${h / 2} L ${w / 2} ${h} L 0 ${h / 2} Z`;
const RECTANGLE = (w: number, h: number) => `M 0 0 H ${w} V ${h} H 0 Z`;

function elementMark(element: BoardElement, x: number, y: number, width: number, height: number): PreviewMark[] {
  const dashed = element.style.strokeStyle !== "solid";
  switch (element.type) {
    case "rectangle":
    case "ellipse":
    case "diamond": {
      const geometry = element.shape ? shapeGeometry(element.shape, width, height) : undefined;
      if (geometry) {
        return geometry.paths.map((path) => ({
          kind: "path" as const,
          d: pathToText(path.commands),
          x,
          y,
          filled: path.fill !== "none",
          dashed: dashed || path.dash === true,
        }));
      }
      const d =
        element.type === "ellipse"
          ? ELLIPSE(width, height)
          : element.type === "diamond"
            ? DIAMOND(width, height)
            : RECTANGLE(width, height);
      return [{ kind: "path", d, x, y, filled: false, dashed }];
    }
    case "frame":
      return [{ kind: "frame", x, y, width, height, dashed }];
    default:
      return [{ kind: "block", x, y, width, height }];
  }
}

function drawing(
  elements: readonly BoardElement[],
  edges: readonly { source: string; target: string; style: { strokeStyle: string } }[],
): ItemPreview {
  if (elements.length === 0) return { kind: "drawing", marks: [] };
  const left = Math.min(...elements.map((e) => e.x));
  const top = Math.min(...elements.map((e) => e.y));
  const right = Math.max(...elements.map((e) => e.x + e.width));
  const bottom = Math.max(...elements.map((e) => e.y + e.height));
  const scale = Math.min(FIT.width / Math.max(1, right - left), FIT.height / Math.max(1, bottom - top), FIT.scale);
  const offsetX = (PREVIEW_BOX.width - (right - left) * scale) / 2;
  const offsetY = (PREVIEW_BOX.height - (bottom - top) * scale) / 2;
  const place = (e: BoardElement) => ({
    x: offsetX + (e.x - left) * scale,
    y: offsetY + (e.y - top) * scale,
    width: Math.max(1, e.width * scale),
    height: Math.max(1, e.height * scale),
  });
  const centres = new Map(
    elements.map((e) => {
      const box = place(e);
      return [e.id, { x: box.x + box.width / 2, y: box.y + box.height / 2 }];
    }),
  );
  const marks: PreviewMark[] = [];
  for (const edge of edges) {
    const a = centres.get(edge.source);
    const b = centres.get(edge.target);
    if (a && b) marks.push({ kind: "line", x1: a.x, y1: a.y, x2: b.x, y2: b.y, dashed: edge.style.strokeStyle !== "solid" });
  }
  for (const element of [...elements].sort((a, b) => a.zIndex - b.zIndex)) {
    const box = place(element);
    marks.push(...elementMark(element, box.x, box.y, box.width, box.height));
  }
  return { kind: "drawing", marks };
}

function umlCard(data: unknown): ItemPreview {
  const uml = parseUmlClass(data);
  return {
    kind: "card",
    stereotype: umlStereotypeMarker(uml.stereotype),
    name: uml.name,
    lines: [
      uml.attributes[0] ? umlAttributeText(uml.attributes[0]) : "- atributo: tipo",
      uml.methods[0] ? umlMethodText(uml.methods[0]) : "+ operacao()",
    ],
  };
}

function structuredCard(descriptor: StructuredCardDescriptor, values: JsonObject | undefined, title: string): ItemPreview {
  const fields = Array.isArray(descriptor.fields) ? descriptor.fields : [];
  const titled = descriptor.titleField ? values?.[descriptor.titleField] : undefined;
  const line = (i: number, fallback: string) => (fields[i] ? `- ${fields[i].label}: ${fields[i].kind}` : fallback);
  return {
    kind: "card",
    stereotype: `«${descriptor.name}»`,
    name: typeof titled === "string" && titled.trim() ? titled : title,
    lines: [line(0, "- atributo: tipo"), line(1, "+ operacao()")],
  };
}

function service(data: unknown): ItemPreview {
  const parsed = parseInfrastructureService(data);
  const name = parsed.name.trim() || "Serviço";
  const detail = [parsed.runtime, parsed.port === null ? "" : `:${parsed.port}`].filter(Boolean).join(" ");
  return { kind: "service", name: name.length > 13 ? `${name.slice(0, 13)}…` : name, detail: detail || "card C4" };
}

/** The preview of a custom element or registered type, or null for a drawing. */
function customPreview(type: string, data: unknown, item: LibraryItem): ItemPreview | null {
  try {
    if (type === UML_CLASS_TYPE) return umlCard(data);
    if (type === INFRASTRUCTURE_SERVICE_TYPE) return service(data ?? {});
    if (type === STRUCTURED_CARD_TYPE) {
      const payload = data as { descriptor: StructuredCardDescriptor; values?: JsonObject };
      return structuredCard(payload.descriptor, payload.values, item.title);
    }
  } catch {
    // Unreadable data is drawn as its type.
  }
  return null;
}

export function itemPreview(item: LibraryItem): ItemPreview {
  const entry = item.entry;
  switch (entry.kind) {
    case "structuredCard":
      return structuredCard(entry.descriptor, entry.initialValues, item.title);
    case "registeredType":
      return customPreview(entry.type, entry.initialData, item) ?? { kind: "type", title: item.title, type: entry.type };
    case "fragment": {
      const [only] = entry.content.elements;
      if (entry.content.elements.length === 1 && only?.type === "custom") {
        const custom = customPreview(only.customType, only.data, item);
        if (custom) return custom;
      }
      return drawing(entry.content.elements, entry.content.edges);
    }
  }
}
