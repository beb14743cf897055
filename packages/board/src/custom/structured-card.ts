import { createId } from "../scene/ids.ts";
import type { ExportPrimitive } from "../scene/registry.ts";
import { defaultElementStyle } from "../scene/style.ts";
import type { ElementOptions } from "../scene/factories.ts";
import type { CustomElement, JsonObject } from "../scene/types.ts";
import { STRUCTURED_CARD_TYPE } from "./ids.ts";
import { isHttpUrl, isRecord, isSafeRelativePath } from "./text.ts";

/* Structured cards: cards whose fields are declared by a descriptor the card carries, and the rules for their values. */

export const STRUCTURED_CARD_LIMITS = Object.freeze({
  fields: 32,
  descriptorBytes: 16384,
  textLength: 2000,
  textareaLength: 10000,
  urlLength: 2048,
  options: 50,
  summaryFields: 3,
});

export const STRUCTURED_CARD_FIELD_KINDS = ["text", "textarea", "number", "boolean", "select", "url"] as const;
export type StructuredCardFieldKind = (typeof STRUCTURED_CARD_FIELD_KINDS)[number];
export type StructuredCardValue = string | number | boolean | null;

export interface StructuredCardOption extends JsonObject {
  value: string;
  label: string;
}

export interface StructuredCardField extends JsonObject {
  id: string;
  label: string;
  kind: StructuredCardFieldKind;
  required?: boolean;
  help?: string;
  placeholder?: string;
  min?: number;
  max?: number;
  maxLength?: number;
  options?: StructuredCardOption[];
  default?: unknown;
}

export interface StructuredCardDescriptor extends JsonObject {
  formatVersion: number;
  id: string;
  version: number;
  name: string;
  icon?: string;
  presentation?: "card" | "node";
  fields: StructuredCardField[];
  titleField?: string;
  summaryFields?: string[];
}

export type StructuredCardValues = Record<string, unknown>;

export interface StructuredCardPayload extends JsonObject {
  descriptor: StructuredCardDescriptor;
  values: StructuredCardValues;
}

/** A descriptor, payload or value that breaks the structured-card rules; the message is shown as is. */
export class BoardStructuredCardError extends Error {
  override readonly name = "BoardStructuredCardError";
  readonly code = "BOARD_STRUCTURED_CARD_INVALID";
}

const fail = (message: string): never => {
  throw new BoardStructuredCardError(message);
};

const DESCRIPTOR_ID = /^[a-z][a-z0-9]*(?:-[a-z0-9]+)*(?:\.[a-z0-9]+(?:-[a-z0-9]+)*)+$/;
const FIELD_ID = /^[a-z][A-Za-z0-9_-]*$/;
const INLINE_IMAGE = /^data:image\/(?:png|jpeg|webp|gif|svg\+xml);base64,[A-Za-z0-9+/]+={0,2}$/i;
const INLINE_IMAGE_MAX = 524288;

const isPositiveInteger = (value: unknown): value is number => Number.isSafeInteger(value) && (value as number) >= 1;
const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** Whether a text is an inline image a card may show as its icon. */
export const isInlineImageIcon = (text: string): boolean => text.length <= INLINE_IMAGE_MAX && INLINE_IMAGE.test(text);

function boundedText(value: unknown, min: number, max: number, subject: string): string {
  if (typeof value !== "string") fail(`${subject} precisa ser um texto.`);
  const trimmed = (value as string).trim();
  if (trimmed.length < min || trimmed.length > max) fail(`${subject} precisa ter entre ${min} e ${max} caracteres.`);
  return trimmed;
}

function optionalText(value: unknown, max: number, subject: string): string | undefined {
  if (value === undefined) return undefined;
  if (typeof value !== "string" || value.length > max) fail(`${subject} precisa ser um texto de até ${max} caracteres.`);
  return value as string;
}

function kindLimit(kind: StructuredCardFieldKind): number | undefined {
  if (kind === "text") return STRUCTURED_CARD_LIMITS.textLength;
  if (kind === "textarea") return STRUCTURED_CARD_LIMITS.textareaLength;
  if (kind === "url") return STRUCTURED_CARD_LIMITS.urlLength;
  return undefined;
}

function parseOption(value: unknown): StructuredCardOption {
  if (!isRecord(value)) fail("Uma opção de seleção precisa ser um objeto.");
  const option = value as JsonObject;
  return {
    ...option,
    value: boundedText(option.value, 1, 120, "O valor da opção"),
    label: boundedText(option.label, 1, 120, "O rótulo da opção"),
  };
}

function parseField(value: unknown): StructuredCardField {
  if (!isRecord(value)) fail("O descritor contém um campo inválido.");
  const source = value as JsonObject;
  if (typeof source.id !== "string" || !FIELD_ID.test(source.id)) {
    fail("O campo precisa de um identificador em camelCase, kebab-case ou snake_case.");
  }
  const label = boundedText(source.label, 1, 80, "O rótulo do campo");
  const kind = source.kind as StructuredCardFieldKind;
  if (!(STRUCTURED_CARD_FIELD_KINDS as readonly unknown[]).includes(kind)) fail("O campo usa um tipo desconhecido.");
  const field: StructuredCardField = { ...source, id: source.id as string, label, kind };
  if (source.required !== undefined && typeof source.required !== "boolean") {
    fail('A propriedade "required" do campo precisa ser booleana.');
  }
  optionalText(source.help, 300, "A ajuda do campo");
  optionalText(source.placeholder, 120, "O placeholder do campo");
  if (source.min !== undefined && !isFiniteNumber(source.min)) fail("O mínimo do campo precisa ser um número finito.");
  if (source.max !== undefined && !isFiniteNumber(source.max)) fail("O máximo do campo precisa ser um número finito.");
  if (isFiniteNumber(source.min) && isFiniteNumber(source.max) && source.min > source.max) {
    fail("O mínimo do campo não pode ser maior que o máximo.");
  }
  if (source.maxLength !== undefined) {
    const limit = kindLimit(kind);
    if (limit === undefined || !isPositiveInteger(source.maxLength) || source.maxLength > limit) {
      fail("O maxLength do campo excede o limite permitido para o tipo.");
    }
  }
  if (kind === "select") {
    const options = source.options;
    if (!Array.isArray(options) || options.length < 1 || options.length > STRUCTURED_CARD_LIMITS.options) {
      fail(`Um campo de seleção precisa ter entre 1 e ${STRUCTURED_CARD_LIMITS.options} opções.`);
    }
    field.options = (options as unknown[]).map(parseOption);
    if (new Set(field.options.map((option) => option.value)).size !== field.options.length) {
      fail("Um campo de seleção não pode repetir valores de opção.");
    }
  } else if (source.options !== undefined) {
    fail("Apenas campos de seleção podem declarar opções.");
  }
  if (source.default !== undefined) {
    const problem = validateStructuredCardValue(field, source.default);
    if (problem !== null) fail(`O valor padrão do campo "${field.id}" é inválido: ${problem}`);
  }
  return field;
}

function parseIcon(value: unknown): string | undefined {
  if (value === undefined) return undefined;
  if (typeof value !== "string") fail("O ícone do descritor precisa ser um texto.");
  const icon = value as string;
  if (/^data:/i.test(icon)) {
    if (!isInlineImageIcon(icon)) fail("O ícone data: do descritor excede o limite permitido ou não é uma imagem base64.");
  } else if (!isSafeRelativePath(icon)) {
    fail("O ícone do descritor precisa ser um caminho relativo seguro ou uma imagem data:image em base64.");
  }
  return icon;
}

function parseIdentity(source: JsonObject): Pick<StructuredCardDescriptor, "id" | "version" | "name"> {
  const id = source.id;
  if (typeof id !== "string" || id.length < 1 || id.length > 120)
    fail("O identificador do descritor precisa ter até 120 caracteres.");
  if (!DESCRIPTOR_ID.test(id as string)) fail("O identificador do descritor precisa estar em reverse-DNS minúsculo.");
  if (!isPositiveInteger(source.version)) fail("A versão do descritor precisa ser um inteiro positivo.");
  const name = boundedText(source.name, 1, 120, "O nome do descritor");
  return { id: id as string, version: source.version as number, name };
}

/** A descriptor checked and normalised; one from a newer format is checked lightly and kept as it is. */
export function parseStructuredCardDescriptor(value: unknown): StructuredCardDescriptor {
  if (!isRecord(value)) fail("O descritor do cartão precisa ser um objeto.");
  const source = value as JsonObject;
  if (!isPositiveInteger(source.formatVersion)) fail("A versão de formato do descritor precisa ser um inteiro positivo.");
  if ((source.formatVersion as number) > 1) {
    parseIdentity(source);
    if (!Array.isArray(source.fields)) fail("O descritor precisa declarar uma lista de campos.");
    return source as StructuredCardDescriptor;
  }
  const identity = parseIdentity(source);
  const icon = parseIcon(source.icon);
  let presentation = source.presentation;
  if (presentation === "uml-class") presentation = "node";
  if (presentation !== undefined && presentation !== "card" && presentation !== "node") {
    fail('A apresentação do descritor precisa ser "card" ou "node".');
  }
  if (!Array.isArray(source.fields)) fail("O descritor precisa declarar uma lista de campos.");
  const list = source.fields as unknown[];
  if (list.length < 1 || list.length > STRUCTURED_CARD_LIMITS.fields) {
    fail(`O descritor precisa ter entre 1 e ${STRUCTURED_CARD_LIMITS.fields} campos.`);
  }
  const fields = list.map(parseField);
  const ids = new Set<string>();
  for (const field of fields) {
    if (ids.has(field.id)) fail(`O descritor repete o campo "${field.id}".`);
    ids.add(field.id);
  }
  if (source.titleField !== undefined && (typeof source.titleField !== "string" || !ids.has(source.titleField))) {
    fail("O título do cartão precisa referenciar um campo existente.");
  }
  const summary = source.summaryFields;
  if (summary !== undefined) {
    if (!Array.isArray(summary) || summary.length > STRUCTURED_CARD_LIMITS.summaryFields) {
      fail(`O resumo do cartão aceita até ${STRUCTURED_CARD_LIMITS.summaryFields} campos.`);
    }
    const list = summary as unknown[];
    if (list.some((id) => typeof id !== "string" || !ids.has(id)) || new Set(list).size !== list.length) {
      fail("O resumo do cartão precisa referenciar campos existentes e únicos.");
    }
  }
  const descriptor: StructuredCardDescriptor = { ...source, formatVersion: 1, ...identity, fields };
  if (icon === undefined) delete descriptor.icon;
  else descriptor.icon = icon;
  if (presentation === undefined) delete descriptor.presentation;
  else descriptor.presentation = presentation as "card" | "node";
  let text: string;
  try {
    text = JSON.stringify(descriptor);
  } catch {
    return fail("O descritor precisa ser serializável em JSON.");
  }
  if (new TextEncoder().encode(text).length > STRUCTURED_CARD_LIMITS.descriptorBytes) {
    fail(`O descritor excede ${STRUCTURED_CARD_LIMITS.descriptorBytes} bytes em JSON.`);
  }
  return descriptor;
}

const isEmptyValue = (value: unknown) =>
  value === undefined || value === null || (typeof value === "string" && value.trim() === "");

/** What is wrong with one field's value, or null when it passes. */
export function validateStructuredCardValue(field: StructuredCardField, value: unknown): string | null {
  if (isEmptyValue(value)) return field.required === true ? `Preencha o campo "${field.label}".` : null;
  const subject = `O campo "${field.label}"`;
  switch (field.kind) {
    case "text":
    case "textarea": {
      if (typeof value !== "string") return `${subject} precisa ser um texto.`;
      const limit = field.maxLength ?? kindLimit(field.kind)!;
      return value.length > limit ? `${subject} excede ${limit} caracteres.` : null;
    }
    case "number":
      if (!isFiniteNumber(value)) return `${subject} precisa ser um número finito.`;
      if (isFiniteNumber(field.min) && value < field.min) return `${subject} precisa ser maior ou igual a ${field.min}.`;
      if (isFiniteNumber(field.max) && value > field.max) return `${subject} precisa ser menor ou igual a ${field.max}.`;
      return null;
    case "boolean":
      return typeof value === "boolean" ? null : `${subject} precisa ser verdadeiro ou falso.`;
    case "select":
      return (field.options ?? []).some((option) => option.value === value) ? null : `${subject} precisa ser uma opção válida.`;
    case "url": {
      if (typeof value !== "string") return `${subject} precisa ser uma URL.`;
      const limit = field.maxLength ?? STRUCTURED_CARD_LIMITS.urlLength;
      if (value.length > limit) return `${subject} excede ${limit} caracteres.`;
      let url: URL;
      try {
        url = new URL(value);
      } catch {
        return `${subject} precisa ser uma URL válida.`;
      }
      return url.protocol === "http:" || url.protocol === "https:" ? null : `${subject} precisa usar http ou https.`;
    }
    default:
      return `${subject} usa um tipo desconhecido.`;
  }
}

export interface StructuredCardValidation {
  valid: boolean;
  errors: Record<string, string>;
}

/** Every field of a format-1 descriptor checked; descriptors of a newer format always pass. */
export function validateStructuredCardValues(
  descriptor: StructuredCardDescriptor,
  values: StructuredCardValues,
): StructuredCardValidation {
  const errors: Record<string, string> = {};
  if (descriptor.formatVersion === 1) {
    for (const field of descriptor.fields) {
      const problem = validateStructuredCardValue(field, Object.hasOwn(values, field.id) ? values[field.id] : undefined);
      if (problem !== null) errors[field.id] = problem;
    }
  }
  return { valid: Object.keys(errors).length === 0, errors };
}

function withDefaults(descriptor: StructuredCardDescriptor, values: StructuredCardValues): StructuredCardValues {
  const filled = { ...values };
  if (descriptor.formatVersion !== 1) return filled;
  for (const field of descriptor.fields) {
    if (field.default !== undefined && filled[field.id] === undefined) filled[field.id] = field.default;
  }
  return filled;
}

/** A card's data checked, with the descriptor's defaults filled in; this is the type's parse. */
export function parseStructuredCardPayload(value: unknown): StructuredCardPayload {
  if (!isRecord(value)) fail("O payload do cartão estruturado precisa ser um objeto.");
  const source = value as JsonObject;
  const descriptor = parseStructuredCardDescriptor(source.descriptor);
  if (source.values !== undefined && !isRecord(source.values)) fail("Os valores do cartão estruturado precisam ser um objeto.");
  const values = isRecord(source.values) ? source.values : {};
  return { ...source, descriptor, values: withDefaults(descriptor, values) };
}

const sameValue = (a: unknown, b: unknown): boolean =>
  Object.is(a, b) ||
  (typeof a === "object" && a !== null && typeof b === "object" && b !== null && JSON.stringify(a) === JSON.stringify(b));

export interface StructuredCardMerge {
  values: StructuredCardValues;
  applied: string[];
  conflicts: string[];
}

/**
 * The dialog's edits laid over the card's current values: a field edited in the dialog is taken when nobody
 * else changed it since the dialog opened (the baseline), and is a conflict when both sides did.
 */
export function mergeStructuredCardValues(
  current: StructuredCardValues,
  edited: StructuredCardValues,
  baseline: StructuredCardValues,
): StructuredCardMerge {
  const values = { ...current };
  const applied: string[] = [];
  const conflicts: string[] = [];
  for (const key of Object.keys(edited)) {
    if (sameValue(edited[key], baseline[key])) continue;
    if (sameValue(current[key], baseline[key])) {
      values[key] = edited[key];
      applied.push(key);
    } else {
      conflicts.push(key);
    }
  }
  return { values, applied, conflicts };
}

/** How a value reads on the card. */
export function structuredCardValueText(field: StructuredCardField, value: unknown): string {
  if (value === undefined || value === null) return "";
  if (field.kind === "select" && typeof value === "string") {
    return field.options?.find((option) => option.value === value)?.label ?? value;
  }
  if (field.kind === "url" && typeof value === "string") {
    try {
      const host = new URL(value).host;
      if (host !== "") return host;
    } catch {
      // Not an address: shown up to its query or fragment.
    }
    return value.split(/[?#]/, 1)[0] ?? "";
  }
  if (typeof value === "boolean") return value ? "Sim" : "Não";
  if (typeof value === "number") return Number.isFinite(value) ? String(value) : "";
  return typeof value === "string" ? value : "";
}

const fieldsOf = (descriptor: StructuredCardDescriptor): StructuredCardField[] =>
  Array.isArray(descriptor.fields) ? descriptor.fields.filter(isRecord) : [];

export function structuredCardTitle(
  descriptor: StructuredCardDescriptor,
  values: StructuredCardValues,
  fallbackLabel: string,
): string {
  const field = fieldsOf(descriptor).find((entry) => entry.id === descriptor.titleField);
  const text = field ? structuredCardValueText(field, values[field.id]).trim() : "";
  if (text !== "") return text;
  if (fallbackLabel.trim() !== "") return fallbackLabel;
  return descriptor.name;
}

export interface StructuredCardSummaryEntry {
  field: StructuredCardField;
  text: string;
}

export function structuredCardSummary(
  descriptor: StructuredCardDescriptor,
  values: StructuredCardValues,
): StructuredCardSummaryEntry[] {
  if (descriptor.formatVersion !== 1 || !Array.isArray(descriptor.summaryFields)) return [];
  const entries: StructuredCardSummaryEntry[] = [];
  for (const id of descriptor.summaryFields) {
    const field = descriptor.fields.find((entry) => entry.id === id);
    const text = field ? structuredCardValueText(field, values[id]).trim() : "";
    if (field && text !== "") entries.push({ field, text });
    if (entries.length === STRUCTURED_CARD_LIMITS.summaryFields) break;
  }
  return entries;
}

export const STRUCTURED_CARD_NAME = "Card estruturado";

export function blankStructuredCardDescriptor(name?: string): StructuredCardDescriptor {
  const given = (name ?? "").trim().slice(0, 120).trim();
  return {
    formatVersion: 1,
    id: "board.structured-card.blank",
    version: 1,
    name: given || STRUCTURED_CARD_NAME,
    presentation: "node",
    titleField: "title",
    fields: [{ id: "title", label: "Título", kind: "text", maxLength: 120 }],
  };
}

export interface StructuredCardElementOptions extends ElementOptions {
  values?: StructuredCardValues;
  label?: string;
}

export function createStructuredCardElement(descriptor: unknown, options: StructuredCardElementOptions = {}): CustomElement {
  const parsed = parseStructuredCardDescriptor(descriptor);
  const values = withDefaults(parsed, { ...options.values });
  return {
    id: createId(STRUCTURED_CARD_TYPE),
    type: "custom",
    x: options.x ?? 0,
    y: options.y ?? 0,
    width: Math.max(1, options.width ?? 240),
    height: Math.max(1, options.height ?? 110),
    rotation: 0,
    zIndex: options.zIndex ?? 1,
    locked: options.locked ?? false,
    style: defaultElementStyle({ fill: "#f4f1ff", stroke: "#5b46c4", borderRadius: 12, ...options.style }),
    customType: STRUCTURED_CARD_TYPE,
    schemaVersion: 1,
    label: options.label ?? structuredCardTitle(parsed, values, ""),
    data: { descriptor: parsed, values },
  };
}

/** An http(s) address reads as its host on exported pictures. */
function asShown(text: string): string {
  return isHttpUrl(text) ? new URL(text).host : text;
}

export function exportStructuredCard(element: CustomElement): ExportPrimitive[] {
  const { x, y, width, height, style } = element;
  let title = element.label.trim() || STRUCTURED_CARD_NAME;
  let summary: StructuredCardSummaryEntry[] = [];
  try {
    const payload = parseStructuredCardPayload(element.data);
    title = structuredCardTitle(payload.descriptor, payload.values, element.label).trim() || STRUCTURED_CARD_NAME;
    summary = structuredCardSummary(payload.descriptor, payload.values);
  } catch {
    // Unreadable data is drawn with the label alone.
  }
  const primitives: ExportPrimitive[] = [
    {
      kind: "rect",
      x,
      y,
      width,
      height,
      fill: style.fill,
      stroke: style.stroke,
      strokeWidth: style.strokeWidth,
      radius: style.borderRadius,
    },
    {
      kind: "text",
      x: x + 12,
      y: y + 10,
      width: width - 24,
      height: 22,
      text: asShown(title),
      color: style.stroke,
      fontSize: Math.min(18, Math.max(12, style.fontSize)),
      fontFamily: style.fontFamily,
      align: "left",
      verticalAlign: "top",
      bold: true,
      maxLines: 1,
    },
  ];
  summary.slice(0, 2).forEach((entry, i) => {
    primitives.push({
      kind: "text",
      x: x + 12,
      y: y + 34 + 20 * i,
      width: width - 24,
      height: 18,
      text: asShown(entry.text),
      color: style.stroke,
      fontSize: 12,
      fontFamily: style.fontFamily,
      maxLines: 1,
    });
  });
  return primitives;
}

export const STRUCTURED_CARD_TONES = ["violet", "blue", "emerald", "amber", "rose", "slate"] as const;
export const STRUCTURED_CARD_SHAPES = ["soft", "sharp", "pill"] as const;
export type StructuredCardTone = (typeof STRUCTURED_CARD_TONES)[number];
export type StructuredCardShape = (typeof STRUCTURED_CARD_SHAPES)[number];

function hash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) >>> 0;
  return h;
}

/** The tone and shape a descriptor id always gets, so cards of one kind look alike. */
export function structuredCardLook(descriptorId: string): { tone: StructuredCardTone; shape: StructuredCardShape } {
  return {
    tone: STRUCTURED_CARD_TONES[hash(descriptorId) % STRUCTURED_CARD_TONES.length]!,
    shape: STRUCTURED_CARD_SHAPES[hash(`${descriptorId}:shape`) % STRUCTURED_CARD_SHAPES.length]!,
  };
}
