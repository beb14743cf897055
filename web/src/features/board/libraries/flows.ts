import {
  BoardLibraryError,
  assertLibraryCompatible,
  parseLibraryFile,
  selectionToLibraryItem,
  serializeLibraryManifest,
  validateLibraryManifest,
  type LibraryItem,
  type LibraryManifest,
} from "@vindra/board/libraries";
import type { BoardScene } from "@vindra/board";
import { isApiRequestError } from "../../../api/client/error";
import { translate } from "../../../i18n";
import type { LibraryListEntry } from "./merged";

/* The authoring flows behind the manager and its dialogs: export, import, saving a selection as an item. */

/** A failure of a flow as its message: a library rule's own text, the service's text, else the fallback. */
export function flowMessage(error: unknown, fallback: string): string {
  if (error instanceof BoardLibraryError) return error.message;
  if (isApiRequestError(error) && error.message.trim()) return error.message;
  return fallback;
}

/** Canonical decomposition, marks removed, lower case, other runs as "-", at most 60 characters. */
export function librarySlug(text: string, fallback = "item"): string {
  const slug = text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 60)
    .replace(/-+$/, "");
  return slug || fallback;
}

export const libraryFileName = (manifest: Pick<LibraryManifest, "id" | "version">) =>
  `${manifest.id}-${manifest.version}.library.json`;

/** The file a library downloads as, or the reason it cannot yet. */
export function libraryExport(entry: LibraryListEntry): { fileName: string; text: string } {
  if (!entry.manifest) throw new BoardLibraryError(translate("Esta biblioteca ainda está carregando e não pode ser exportada."));
  return { fileName: libraryFileName(entry.manifest), text: serializeLibraryManifest(entry.manifest) };
}

/** The library with one more item; an id it already has is refused. */
export function withItem(manifest: LibraryManifest, item: LibraryItem): LibraryManifest {
  if (manifest.items.some((existing) => existing.id === item.id)) {
    throw new BoardLibraryError(translate('A biblioteca já tem um item com o id "{{value1}}".', { value1: item.id }));
  }
  return validateLibraryManifest({ ...manifest, items: [...manifest.items, item] });
}

/** Tags typed as a comma-separated text: trimmed, empty ones dropped, at most 20. */
export const parseTags = (text: string): string[] =>
  text
    .split(",")
    .map((tag) => tag.trim())
    .filter(Boolean)
    .slice(0, 20);

/** The id a new library of the workspace gets from its name, else from the item's title. */
export const newLibraryId = (name: string, itemTitle: string) => `local.${librarySlug(name.trim() || itemTitle, "biblioteca")}`;

export const NEW_LIBRARY = "new";

export interface SelectionForm {
  /** NEW_LIBRARY, or the id of a library of the workspace or of this browser. */
  target: string;
  newLibraryName: string;
  title: string;
  itemId: string;
  description: string;
  category: string;
  tags: string;
}

/** What the dialog checks before the board does: a title, and an id the item may have. */
export function checkSelectionForm(form: SelectionForm): { title: string; id: string } {
  const title = form.title.trim();
  if (!title) throw new BoardLibraryError(translate("Informe um título para o item."));
  const id = form.itemId.trim() || librarySlug(title);
  if (id.length > 120 || id.includes(":"))
    throw new BoardLibraryError(translate('O id do item precisa ter até 120 caracteres, sem ":".'));
  return { title, id };
}

export interface SaveSelectionContext {
  selection: { scene: BoardScene; elementIds: readonly string[] } | null;
  canManage: boolean;
  /** The workspace's own libraries whose manifests are loaded. */
  privateLibraries: readonly LibraryManifest[];
  browserLibraries: readonly LibraryManifest[];
  savePrivate: (manifest: LibraryManifest) => Promise<unknown>;
  putBrowserLibrary: (manifest: LibraryManifest) => void;
}

/** Saves the selected elements as an item of the chosen library, or of a new library of the workspace. */
export async function saveSelection(form: SelectionForm, context: SaveSelectionContext): Promise<void> {
  const { title, id } = checkSelectionForm(form);
  const selection = context.selection;
  if (!selection || selection.elementIds.length === 0)
    throw new BoardLibraryError(translate("Selecione ao menos um elemento no quadro."));
  const tags = parseTags(form.tags);
  const item = selectionToLibraryItem(selection.scene, selection.elementIds, {
    id,
    title,
    ...(form.description.trim() ? { description: form.description.trim() } : {}),
    ...(form.category.trim() ? { category: form.category.trim() } : {}),
    ...(tags.length > 0 ? { tags } : {}),
  });
  if (form.target === NEW_LIBRARY) {
    if (!context.canManage) throw new BoardLibraryError(translate("Somente o owner pode salvar bibliotecas no espaço."));
    const libraryId = newLibraryId(form.newLibraryName, title);
    const existing = context.privateLibraries.find((library) => library.id === libraryId);
    const name = form.newLibraryName.trim().slice(0, 120) || title;
    const manifest = existing
      ? withItem(existing, item)
      : validateLibraryManifest({ formatVersion: 1, id: libraryId, name, version: "1.0.0", license: "CC-BY-4.0", items: [item] });
    await context.savePrivate(manifest);
    return;
  }
  const own = context.privateLibraries.find((library) => library.id === form.target);
  if (own) {
    if (!context.canManage) throw new BoardLibraryError(translate("Somente o owner pode alterar bibliotecas do espaço."));
    await context.savePrivate(withItem(own, item));
    return;
  }
  const kept = context.browserLibraries.find((library) => library.id === form.target);
  if (!kept) throw new BoardLibraryError(translate("A biblioteca destino não existe mais neste navegador."));
  context.putBrowserLibrary(withItem(kept, item));
}

export const LIBRARY_FILE_MAX_BYTES = 1_048_576;

/** A chosen library file: refused above 1 MiB before it is read, then read, validated and checked for this board. */
export async function readLibraryFile(file: Pick<File, "size" | "text">): Promise<LibraryManifest> {
  if (file.size > LIBRARY_FILE_MAX_BYTES)
    throw new BoardLibraryError(translate("O arquivo excede 1 MiB."), "BOARD_LIBRARY_LIMIT");
  const manifest = parseLibraryFile(await file.text());
  assertLibraryCompatible(manifest);
  return manifest;
}
