import type { ElementOptions } from "../scene/factories.ts";
import { createId } from "../scene/ids.ts";
import type { ExportPrimitive } from "../scene/registry.ts";
import { defaultElementStyle } from "../scene/style.ts";
import type { CustomElement, JsonObject } from "../scene/types.ts";
import { UML_CLASS_TYPE } from "./ids.ts";
import { cutText, isRecord } from "./text.ts";

/* UML classes on a board: name, stereotype, attributes and methods, stored in the element itself. */

export const UML_STEREOTYPES = ["class", "interface", "enum", "abstract"] as const;
export type UmlStereotype = (typeof UML_STEREOTYPES)[number];
export const UML_VISIBILITIES = ["+", "-", "#", "~"] as const;
export type UmlVisibility = (typeof UML_VISIBILITIES)[number];

export interface UmlAttribute extends JsonObject {
  id: string;
  visibility: UmlVisibility;
  name: string;
  type: string;
  static: boolean;
}

export interface UmlMethod extends JsonObject {
  id: string;
  visibility: UmlVisibility;
  name: string;
  parameters: string;
  returnType: string;
  static: boolean;
  abstract: boolean;
}

export interface UmlClassData extends JsonObject {
  name: string;
  stereotype: UmlStereotype;
  attributes: UmlAttribute[];
  methods: UmlMethod[];
}

const UML_LIST_MAX = 50;

const visibility = (value: unknown): UmlVisibility =>
  (UML_VISIBILITIES as readonly unknown[]).includes(value) ? (value as UmlVisibility) : "+";

function entries<T>(value: unknown, read: (entry: JsonObject, position: number) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  const list: T[] = [];
  value.slice(0, UML_LIST_MAX).forEach((entry, index) => {
    if (!isRecord(entry)) return;
    const read_ = read(entry, index + 1);
    if (read_ !== null) list.push(read_);
  });
  return list;
}

export function parseUmlClass(value: unknown): UmlClassData {
  if (!isRecord(value)) throw new Error("Os dados da classe UML precisam ser um objeto.");
  const stereotype = (UML_STEREOTYPES as readonly unknown[]).includes(value.stereotype)
    ? (value.stereotype as UmlStereotype)
    : "class";
  return {
    name: cutText(value.name, 120),
    stereotype,
    attributes: entries(value.attributes, (entry, position) => {
      const name = cutText(entry.name, 120);
      if (name === "") return null;
      return {
        id: cutText(entry.id, 80) || `attr-${position}`,
        visibility: visibility(entry.visibility),
        name,
        type: cutText(entry.type, 120),
        static: entry.static === true,
      };
    }),
    methods: entries(value.methods, (entry, position) => {
      const name = cutText(entry.name, 120);
      if (name === "") return null;
      return {
        id: cutText(entry.id, 80) || `method-${position}`,
        visibility: visibility(entry.visibility),
        name,
        parameters: cutText(entry.parameters, 240),
        returnType: cutText(entry.returnType, 120),
        static: entry.static === true,
        abstract: entry.abstract === true,
      };
    }),
  };
}

export function defaultUmlClass(name?: string, stereotype?: UmlStereotype): UmlClassData {
  return {
    name: cutText(name?.trim() ?? "", 120) || "Classe",
    stereotype: stereotype ?? "class",
    attributes: [],
    methods: [],
  };
}

const MARKERS: Record<UmlStereotype, string> = { class: "", interface: "«interface»", enum: "«enum»", abstract: "{abstract}" };
const DEFAULT_NAMES: Record<UmlStereotype, string> = {
  class: "Classe",
  interface: "Interface",
  enum: "Enumeração",
  abstract: "Classe abstrata",
};

export const umlStereotypeMarker = (stereotype: UmlStereotype): string => MARKERS[stereotype];
export const umlDefaultDisplayName = (stereotype: UmlStereotype): string => DEFAULT_NAMES[stereotype];
export const umlClassDisplayName = (data: Pick<UmlClassData, "name" | "stereotype">): string =>
  data.name || DEFAULT_NAMES[data.stereotype];

export function umlAttributeText(attribute: UmlAttribute): string {
  const type = attribute.type ? `: ${attribute.type}` : "";
  return `${attribute.visibility}${attribute.static ? " {static}" : ""} ${attribute.name}${type}`;
}

export function umlMethodText(method: UmlMethod): string {
  const flags = `${method.static ? " {static}" : ""}${method.abstract ? " {abstract}" : ""}`;
  const returns = method.returnType ? `: ${method.returnType}` : "";
  return `${method.visibility}${flags} ${method.name}(${method.parameters.trim()})${returns}`;
}

export interface UmlClassElementOptions extends ElementOptions {
  id?: string;
}

export function createUmlClassElement(data: unknown, options: UmlClassElementOptions = {}): CustomElement {
  const parsed = parseUmlClass(data);
  return {
    id: options.id ?? createId(UML_CLASS_TYPE),
    type: "custom",
    x: options.x ?? 0,
    y: options.y ?? 0,
    width: Math.max(1, options.width ?? 250),
    height: Math.max(1, options.height ?? 172),
    rotation: 0,
    zIndex: options.zIndex ?? 1,
    locked: options.locked ?? false,
    style: defaultElementStyle({
      fill: "#f4f1ff",
      stroke: "#5b46c4",
      borderRadius: 4,
      textAlign: "left",
      fontSize: 13,
      ...options.style,
    }),
    customType: UML_CLASS_TYPE,
    schemaVersion: 1,
    label: umlClassDisplayName(parsed),
    data: parsed,
  };
}

export function exportUmlClass(element: CustomElement): ExportPrimitive[] {
  const { x, y, width, height, style } = element;
  let data: UmlClassData;
  try {
    data = parseUmlClass(element.data);
  } catch {
    data = defaultUmlClass(element.label || "Classe");
  }
  const header = Math.min(36, Math.max(28, 0.24 * height));
  const compartment = Math.max(1, (height - header) / 2);
  const marker = umlStereotypeMarker(data.stereotype);
  const ink = style.stroke;
  const font = style.fontFamily;
  const primitives: ExportPrimitive[] = [
    { kind: "rect", x, y, width, height, fill: style.fill, stroke: ink, strokeWidth: style.strokeWidth, radius: 4 },
    { kind: "rect", x, y: y + header - 0.5, width, height: 1, fill: ink, strokeWidth: 0 },
    { kind: "rect", x, y: y + header + compartment - 0.5, width, height: 1, fill: ink, strokeWidth: 0 },
  ];
  if (marker) {
    primitives.push({
      kind: "text",
      x: x + 10,
      y: y + 4,
      width: width - 20,
      height: 12,
      text: marker,
      fontSize: 9,
      fontFamily: font,
      align: "center",
      color: ink,
    });
  }
  primitives.push({
    kind: "text",
    x: x + 10,
    y: y + (marker ? 15 : 8),
    width: width - 20,
    height: 18,
    text: umlClassDisplayName(data),
    fontSize: 12,
    fontFamily: font,
    align: "center",
    bold: true,
    color: ink,
  });
  const lines = Math.max(1, Math.floor((compartment - 8) / 14));
  const line = (text: string, top: number): ExportPrimitive => ({
    kind: "text",
    x: x + 10,
    y: top,
    width: width - 20,
    height: 14,
    text,
    fontSize: 10.5,
    fontFamily: font,
    align: "left",
    maxLines: 1,
    color: ink,
  });
  data.attributes
    .slice(0, lines)
    .forEach((attribute, i) => primitives.push(line(umlAttributeText(attribute), y + header + 5 + 14 * i)));
  data.methods
    .slice(0, lines)
    .forEach((method, i) => primitives.push(line(umlMethodText(method), y + header + compartment + 5 + 14 * i)));
  return primitives;
}
