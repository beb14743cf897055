import { COLLECTION_VIEW_TYPE, DOCUMENT_REFERENCE_TYPE, STRUCTURED_CARD_TYPE } from "../custom/ids.ts";
import { parseStructuredCardPayload } from "../custom/structured-card.ts";
import { quoted } from "../scene/errors.ts";
import type { BoardElement, BoardScene } from "../scene/types.ts";
import { fail } from "./errors.ts";
import { plainCopy, validateLibraryItem } from "./items.ts";
import { scanRefusedKeys } from "./rules.ts";
import type { LibraryItem } from "./types.ts";

/* A library item made from the elements selected on a board, refusing what belongs to the workspace. */

export interface SelectionItemDetails {
  id: string;
  title: string;
  description?: string;
  category?: string;
  tags?: string[];
}

const WORKSPACE_TYPES = new Set([DOCUMENT_REFERENCE_TYPE, COLLECTION_VIEW_TYPE]);
const PRIVATE_LINKS = ["collectionId", "viewId", "documentId", "assetId"];

/** The first private link key found anywhere in the data, or null. */
function privateLink(data: unknown): string | null {
  const pending: unknown[] = [data];
  while (pending.length > 0) {
    const current = pending.pop();
    if (typeof current !== "object" || current === null) continue;
    if (!Array.isArray(current)) {
      const key = PRIVATE_LINKS.find((name) => Object.hasOwn(current, name));
      if (key) return key;
    }
    pending.push(...Object.values(current));
  }
  return null;
}

function checkedCopy(element: BoardElement): BoardElement {
  const copy = plainCopy(element);
  if (copy.type === "image" && copy.assetId) {
    fail(`A seleção contém uma imagem com asset privado [${quoted(copy.id)}]; remova-a antes de salvar como item.`);
  }
  if (copy.type === "custom") {
    if (WORKSPACE_TYPES.has(copy.customType)) {
      fail(
        `A seleção contém uma referência [${quoted(copy.customType)}]; referências pertencem ao workspace e não entram em bibliotecas.`,
      );
    }
    const link = privateLink(copy.data);
    if (link) fail(`A seleção contém um vínculo privado [${quoted(link)}]; remova-o antes de salvar como item.`);
  }
  scanRefusedKeys(copy);
  return copy;
}

const details = (meta: SelectionItemDetails) => ({
  id: meta.id,
  title: meta.title,
  ...(meta.description !== undefined ? { description: meta.description } : {}),
  ...(meta.category !== undefined ? { category: meta.category } : {}),
  ...(meta.tags !== undefined ? { tags: meta.tags } : {}),
});

/** One selected structured card as a card item of the card's size, or null when its data cannot make one. */
function cardItem(element: BoardElement, meta: SelectionItemDetails): LibraryItem | null {
  if (element.type !== "custom" || element.customType !== STRUCTURED_CARD_TYPE) return null;
  try {
    const payload = parseStructuredCardPayload(element.data);
    const hasValues = Object.keys(payload.values).length > 0;
    return validateLibraryItem({
      ...details(meta),
      ...(element.width && element.height ? { size: { width: element.width, height: element.height } } : {}),
      entry: { kind: "structuredCard", descriptor: payload.descriptor, ...(hasValues ? { initialValues: payload.values } : {}) },
    });
  } catch {
    return null;
  }
}

export function selectionToLibraryItem(
  scene: BoardScene,
  selectedIds: readonly string[],
  meta: SelectionItemDetails,
): LibraryItem {
  if (selectedIds.length === 0) fail("Selecione ao menos um elemento para salvar como item.");
  const byId = new Map(scene.elements.map((element) => [element.id, element]));
  const wanted = new Set<string>();
  for (const id of selectedIds) {
    if (!byId.has(id)) fail(`A seleção contém um elemento que não está mais na cena [${quoted(id)}].`);
    wanted.add(id);
  }
  const elements = scene.elements.filter((element) => wanted.has(element.id)).map(checkedCopy);
  if (elements.length === 1) {
    const card = cardItem(elements[0]!, meta);
    if (card) return card;
  }
  const edges = scene.edges.filter((edge) => wanted.has(edge.source) && wanted.has(edge.target)).map(plainCopy);
  const groups = (scene.groups ?? [])
    .filter((group) => group.memberIds.length >= 2 && group.memberIds.every((id) => wanted.has(id)))
    .map(plainCopy);
  return validateLibraryItem({
    ...details(meta),
    entry: { kind: "fragment", content: { elements, edges, ...(groups.length > 0 ? { groups } : {}) } },
  });
}
