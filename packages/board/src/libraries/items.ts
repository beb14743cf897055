import { boardCustomElementTypes } from "../custom/definitions.ts";
import {
  BoardStructuredCardError,
  parseStructuredCardDescriptor,
  validateStructuredCardValue,
  type StructuredCardDescriptor,
} from "../custom/structured-card.ts";
import { isSafeRelativePath } from "../custom/text.ts";
import { quoted } from "../scene/errors.ts";
import { parseScene } from "../scene/parse.ts";
import { createElementTypeRegistry, isBuiltInType } from "../scene/registry.ts";
import { isColourText } from "../scene/style.ts";
import { isFiniteNumber, isRecord } from "../scene/values.ts";
import type { JsonObject } from "../scene/types.ts";
import { fail, LIBRARY_LIMITS, limit, utf8Bytes } from "./errors.ts";
import { boundedText, optionalText, scanRefusedKeys, tagList } from "./rules.ts";
import type { LibraryEntry, LibraryFragmentContent, LibraryItem, LibraryItemSize } from "./types.ts";

/* One library item checked and rebuilt from the keys it may have; nothing of the input object is kept by reference. */

export const LIBRARY_ENTRY_KINDS = ["fragment", "structuredCard", "registeredType"] as const;

/** The board's element types as a library's fragments are read with: the built-in ones and the six custom ones. */
export const libraryElementRegistry = createElementTypeRegistry(boardCustomElementTypes);

/** A fresh plain copy of JSON-like data: no prototype, getter or shared reference of the input survives. */
export const plainCopy = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

function fragmentEntry(value: JsonObject): LibraryEntry {
  const content = value.content;
  if (!isRecord(content) || !Array.isArray(content.elements)) fail("Um item de fragmento precisa de uma lista de elementos.");
  const source = content as JsonObject;
  if (source.edges !== undefined && !Array.isArray(source.edges)) fail("As conexões do fragmento precisam ser uma lista.");
  if (source.groups !== undefined && !Array.isArray(source.groups)) fail("Os grupos do fragmento precisam ser uma lista.");
  const elements = source.elements as unknown[];
  const edges = (source.edges ?? []) as unknown[];
  const groups = (source.groups ?? []) as unknown[];
  if (elements.length + edges.length > LIBRARY_LIMITS.fragmentEntries) {
    limit(`Um fragmento aceita até ${LIBRARY_LIMITS.fragmentEntries} elementos e conexões.`);
  }
  const ids = new Set<string>();
  for (const element of elements) {
    const id = isRecord(element) ? element.id : undefined;
    if (typeof id !== "string" || id === "") fail("O fragmento contém um elemento sem identificador.");
    if (ids.has(id as string)) fail("O fragmento contém elementos com IDs duplicados.");
    ids.add(id as string);
  }
  for (const edge of edges) {
    if (!isRecord(edge) || typeof edge.source !== "string" || typeof edge.target !== "string") {
      fail("O fragmento contém uma conexão inválida.");
    }
    const { source: from, target: to } = edge as { source: string; target: string };
    if (!ids.has(from) || !ids.has(to)) fail("As conexões do fragmento precisam ligar elementos do próprio fragmento.");
  }
  for (const group of groups) {
    if (!isRecord(group) || typeof group.id !== "string" || !Array.isArray(group.memberIds)) {
      fail("O fragmento contém um grupo inválido.");
    }
    const members = (group as { memberIds: unknown[] }).memberIds;
    if (!members.every((member) => typeof member === "string" && ids.has(member))) {
      fail("Os grupos do fragmento precisam conter só elementos do próprio fragmento.");
    }
    if (new Set(members).size < 2) fail("Os grupos do fragmento precisam de ao menos 2 membros.");
  }
  const background =
    source.background === "transparent" || isColourText(source.background) ? (source.background as string) : undefined;
  let scene;
  try {
    // The parser builds every record anew; only the data of cards and custom elements is the input's own.
    scene = parseScene({ version: 1, elements, edges, groups }, { registry: libraryElementRegistry });
  } catch {
    return fail("O fragmento não contém uma cena válida.");
  }
  const elementsOwned = scene.elements.map((element) =>
    element.type === "custom" || element.type === "card" ? { ...element, data: plainCopy(element.data) } : element,
  );
  const normalised: LibraryFragmentContent = { elements: elementsOwned, edges: scene.edges };
  if (scene.groups.length > 0) normalised.groups = scene.groups;
  if (background !== undefined) normalised.background = background;
  return { kind: "fragment", content: normalised };
}

function cardDescriptor(value: unknown): StructuredCardDescriptor {
  try {
    return parseStructuredCardDescriptor(plainCopy(value));
  } catch (error) {
    const detail = error instanceof BoardStructuredCardError ? error.message : "";
    return fail(detail ? `O descritor do cartão é inválido: ${detail}` : "O descritor do cartão é inválido.");
  }
}

function structuredCardEntry(value: JsonObject): LibraryEntry {
  const descriptor = cardDescriptor(value.descriptor);
  if (value.initialValues === undefined) return { kind: "structuredCard", descriptor };
  if (!isRecord(value.initialValues)) fail("Os valores iniciais do cartão precisam ser um objeto.");
  const initialValues: JsonObject = {};
  for (const [key, given] of Object.entries(value.initialValues as JsonObject)) {
    const field = Array.isArray(descriptor.fields) ? descriptor.fields.find((entry) => entry.id === key) : undefined;
    if (!field) fail(`O valor inicial ${quoted(key)} não corresponde a um campo do descritor.`);
    const problem = validateStructuredCardValue(field!, given);
    if (problem !== null) fail(problem);
    initialValues[key] = plainCopy(given);
  }
  return Object.keys(initialValues).length > 0
    ? { kind: "structuredCard", descriptor, initialValues }
    : { kind: "structuredCard", descriptor };
}

/** A registered type's id, refusing the reserved one and the board's own types. */
export function registeredTypeId(value: unknown): string {
  const type = boundedText(value, "O tipo do item de biblioteca", 1, 120);
  if (type === "custom") fail(`O tipo ${quoted("custom")} é reservado para elementos externos.`);
  if (isBuiltInType(type)) fail(`O tipo ${quoted(type)} é embutido; use um fragmento para itens nativos.`);
  return type;
}

function registeredTypeEntry(value: JsonObject): LibraryEntry {
  const type = registeredTypeId(value.type);
  if (value.initialData === undefined) return { kind: "registeredType", type };
  if (!isRecord(value.initialData)) fail("Os dados iniciais de um tipo registrado precisam ser um objeto.");
  const text = JSON.stringify(value.initialData);
  if (utf8Bytes(text) > LIBRARY_LIMITS.registeredDataBytes) {
    limit(`Os dados iniciais do tipo ${quoted(type)} excedem ${LIBRARY_LIMITS.registeredDataBytes} bytes.`);
  }
  return { kind: "registeredType", type, initialData: JSON.parse(text) as JsonObject };
}

function itemSize(value: unknown): LibraryItemSize | undefined {
  if (value === undefined) return undefined;
  if (!isRecord(value)) fail("O tamanho do item precisa ser um objeto.");
  const { width, height } = value as JsonObject;
  const fits = (n: unknown) => isFiniteNumber(n) && n > 0 && n <= 4000;
  if (!fits(width) || !fits(height)) fail("O tamanho do item precisa ter largura e altura finitas entre 0 e 4000.");
  return { width: width as number, height: height as number };
}

/** Whether a value is a usable item id: a text of 1 to 120 characters, not blank, without ":". */
export const isItemId = (value: unknown): value is string =>
  typeof value === "string" &&
  value.length >= 1 &&
  value.length <= LIBRARY_LIMITS.idLength &&
  value.trim() !== "" &&
  !value.includes(":");

/** One item, checked and rebuilt with only the keys it had. */
export function validateLibraryItem(value: unknown): LibraryItem {
  return readItem(value, false);
}

/**
 * An item checked; `scanned` says its container was already scanned for refused keys, which then covers the
 * item's entry too (the scan of an item reaches its fragment, descriptor, values and data).
 */
export function readItem(value: unknown, scanned: boolean): LibraryItem {
  if (!isRecord(value)) fail("A biblioteca contém um item inválido.");
  const source = value as JsonObject;
  if (!scanned) scanRefusedKeys(source);
  if (!isItemId(source.id)) {
    fail(`O item precisa de um identificador de até ${LIBRARY_LIMITS.idLength} caracteres sem ${quoted(":")}.`);
  }
  const id = source.id as string;
  const item: Omit<LibraryItem, "entry"> = {
    id,
    title: boundedText(source.title, "O título do item", 1, LIBRARY_LIMITS.itemTitle),
  };
  const description = optionalText(source.description, "A descrição do item", 500);
  if (description !== undefined) item.description = description;
  if (source.category !== undefined) item.category = boundedText(source.category, "A categoria do item", 1, 60);
  const tags = tagList(source.tags);
  if (tags !== undefined) item.tags = tags;
  const size = itemSize(source.size);
  if (size !== undefined) item.size = size;
  if (source.preview !== undefined) {
    if (typeof source.preview !== "string" || !isSafeRelativePath(source.preview, LIBRARY_LIMITS.previewPath)) {
      fail(`O preview precisa ser um caminho relativo seguro de até ${LIBRARY_LIMITS.previewPath} caracteres.`);
    }
    item.preview = source.preview as string;
  }
  const entry = source.entry;
  if (!isRecord(entry)) fail(`O item ${quoted(id)} precisa de uma entrada.`);
  const given = entry as JsonObject;
  switch (given.kind) {
    case "fragment":
      return { ...item, entry: fragmentEntry(given) };
    case "structuredCard":
      return { ...item, entry: structuredCardEntry(given) };
    case "registeredType":
      return { ...item, entry: registeredTypeEntry(given) };
    default:
      return fail(`O item ${quoted(id)} usa um tipo de entrada desconhecido.`);
  }
}

/** The kind of an item's entry when it names one this board does not know, else null. */
export function unsupportedEntryKind(value: unknown): string | null {
  if (!isRecord(value) || !isRecord(value.entry)) return null;
  const kind = value.entry.kind;
  return typeof kind === "string" && !(LIBRARY_ENTRY_KINDS as readonly string[]).includes(kind) ? kind : null;
}
