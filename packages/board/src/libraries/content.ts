import { createStructuredCardElement } from "../custom/structured-card.ts";
import { quoted } from "../scene/errors.ts";
import { createRegisteredElement } from "../scene/factories.ts";
import { isBuiltInType, type ElementTypeRegistry } from "../scene/registry.ts";
import type { BoardElement, BoardFragment, JsonObject, Point } from "../scene/types.ts";
import { isRecord } from "../scene/values.ts";
import { BoardLibraryError, fail } from "./errors.ts";
import { plainCopy, validateLibraryItem } from "./items.ts";
import type { LibraryItem } from "./types.ts";

/* What an item puts on a board, and its insertion through a board's handle. */

export interface LibraryContentOptions {
  /** Values laid over a structured card's initial values. */
  values?: JsonObject;
  /** The board's element types, needed by registered-type items. */
  registry?: ElementTypeRegistry<unknown>;
}

const copyElement = (element: BoardElement): BoardElement =>
  element.type === "custom" || element.type === "card"
    ? { ...element, style: { ...element.style }, data: plainCopy(element.data) }
    : { ...element, style: { ...element.style } };

function registeredContent(
  item: LibraryItem,
  type: string,
  initialData: JsonObject | undefined,
  registry?: ElementTypeRegistry<unknown>,
) {
  if (!registry) {
    fail(`O item ${quoted(item.title)} usa o tipo registrado ${quoted(type)}, mas nenhum registry foi informado.`);
  }
  const definition = registry!.get(type);
  if (!definition || !registry!.has(type)) fail(`O tipo ${quoted(type)} não está registrado neste consumidor.`);
  if (isBuiltInType(type)) fail(`O tipo ${quoted(type)} é embutido; use um fragmento para itens nativos.`);
  let data = initialData ? plainCopy(initialData) : undefined;
  if (data && definition!.parse) {
    try {
      const parsed = definition!.parse(data);
      if (parsed !== undefined) data = isRecord(parsed) ? parsed : fail("os dados não são um objeto.");
    } catch (error) {
      const detail = error instanceof Error ? error.message : String(error);
      fail(`Não foi possível validar os dados de ${quoted(item.title)}: ${detail}`);
    }
  }
  return createRegisteredElement(registry!, type, {
    ...(item.size ? { width: item.size.width, height: item.size.height } : {}),
    label: item.title,
    ...(data ? { data } : {}),
  });
}

/** The fragment an item inserts: copies of its own content, one custom element, or one structured card. */
export function libraryItemContent(value: LibraryItem, options: LibraryContentOptions = {}): BoardFragment {
  const item = validateLibraryItem(value);
  const entry = item.entry;
  switch (entry.kind) {
    case "fragment": {
      const { content } = entry;
      return {
        elements: content.elements.map(copyElement),
        edges: content.edges.map((edge) => ({ ...edge, style: { ...edge.style } })),
        groups: (content.groups ?? []).map((group) => ({ id: group.id, memberIds: [...group.memberIds] })),
        ...(content.background !== undefined ? { background: content.background } : {}),
      };
    }
    case "registeredType":
      return { elements: [registeredContent(item, entry.type, entry.initialData, options.registry)] };
    case "structuredCard":
      return {
        elements: [
          createStructuredCardElement(entry.descriptor, {
            values: { ...entry.initialValues, ...(options.values ? plainCopy(options.values) : {}) },
            ...(item.size ? { width: item.size.width, height: item.size.height } : {}),
          }),
        ],
      };
  }
}

export interface LibraryInsertOptions extends LibraryContentOptions {
  at?: Point;
  anchor?: "top-left" | "center";
  select?: boolean;
  history?: boolean;
}

/** What inserting needs of a board: its handle's content insertion. */
export interface LibraryInsertTarget {
  insertContent(fragment: BoardFragment, options?: Omit<LibraryInsertOptions, "values" | "registry">): string[];
}

/** Inserts an item's content; answers the ids of the inserted elements (none when the scene refused it). */
export function insertLibraryItem(target: LibraryInsertTarget, item: LibraryItem, options: LibraryInsertOptions = {}): string[] {
  try {
    const { values, registry, ...placement } = options;
    const content = libraryItemContent(item, { ...(values ? { values } : {}), ...(registry ? { registry } : {}) });
    return target.insertContent(content, placement);
  } catch (error) {
    if (error instanceof BoardLibraryError) throw error;
    const message = error instanceof Error && error.message.trim() !== "" ? error.message : "O item de biblioteca é inválido.";
    throw new BoardLibraryError(message);
  }
}
