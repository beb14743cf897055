import type { DocumentKind } from "@vindra/contract";
import { canMove, findDocument, sectionOf } from "@vindra/contract/hierarchy";
import type { DocumentActions } from "./document-actions-menu";
import type { DocumentTreeProps, NoticeTone } from "./tree-props";
import { rowMenuEntries } from "./row-context-menu";
import { editableRow } from "./tree-row";

/*
 * What the tree does to its documents at a row's request: create inside, cut and paste, move, rename and
 * remove, as the row's menus and keys offer them. Plain functions over what the tree's latest render knows.
 */

export interface TreeCommandHost {
  /** The tree's latest props and cut document. */
  current(): { props: DocumentTreeProps; cut: string | null };
  setCut(id: string | null): void;
  startRename(id: string, text: string): void;
  openMoveDialog(id: string, fromTree: boolean): void;
  expandRow(id: string): void;
  focusRow(id: string): void;
  notify(text: string, tone: NoticeTone): void;
  translate(text: string): string;
}

export type TreeCommands = ReturnType<typeof createTreeCommands>;

export function createTreeCommands(host: TreeCommandHost) {
  const isEditable = (id: string) => {
    const { props } = host.current();
    const document = findDocument(props.documents, id);
    return document !== undefined && editableRow(props.canEdit, document);
  };

  const createInside = (id: string, kind: DocumentKind) => {
    if (!isEditable(id)) return;
    host.expandRow(id);
    host.current().props.create(kind, id);
  };

  const startCut = (id: string) => {
    if (!isEditable(id)) return;
    host.setCut(id);
    host.notify(host.translate("Marcado para mover. Pressione Ctrl+V no destino ou Esc para cancelar."), "info");
  };

  const pasteAllowed = (targetId: string) => {
    const { props, cut } = host.current();
    const document = findDocument(props.documents, cut);
    return (
      cut !== null &&
      targetId !== cut &&
      document !== undefined &&
      props.canEdit &&
      document.permission !== "view" &&
      canMove(props.documents, cut, targetId)
    );
  };

  const paste = (targetId: string, byKeyboard: boolean) => {
    const { props, cut } = host.current();
    if (cut === null) return;
    if (byKeyboard && !isEditable(cut)) return host.setCut(null);
    if (!pasteAllowed(targetId)) {
      host.notify(host.translate("Não é possível mover o documento para esse destino."), "error");
      return;
    }
    const document = findDocument(props.documents, cut)!;
    const target = findDocument(props.documents, targetId)!;
    const targetSection = sectionOf(target);
    props.move(cut, targetId, null, targetSection !== sectionOf(document) ? targetSection : undefined);
    host.expandRow(targetId);
    host.setCut(null);
    host.focusRow(cut);
    host.notify(host.translate("Documento movido."), "success");
  };

  const removeRow = (id: string) => {
    if (isEditable(id)) host.current().props.remove(id);
  };

  /** The row's actions menu, for a row this person may edit. */
  const rowActions = (id: string): DocumentActions => {
    const { props } = host.current();
    const document = findDocument(props.documents, id);
    if (!document || !editableRow(props.canEdit, document)) return {};
    return {
      "create-page": () => createInside(id, "page"),
      "create-board": () => createInside(id, "board"),
      "create-collection": () => createInside(id, "collection"),
      ...(props.share ? { share: () => props.share?.(id) } : {}),
      rename: () => host.startRename(id, document.title),
      ...(document.kind === "collection" ? {} : { duplicate: () => props.duplicate(id) }),
      move: () => host.openMoveDialog(id, true),
      remove: () => removeRow(id),
    };
  };

  /** The row's right-click menu; none for a document no longer listed. */
  const contextEntries = (id: string, t: Parameters<typeof rowMenuEntries>[2]) => {
    const { props } = host.current();
    const document = findDocument(props.documents, id);
    if (!document) return null;
    return rowMenuEntries(
      document,
      {
        open: id !== props.selectedId ? () => props.open(id) : undefined,
        copyLink: props.copyLink ? () => props.copyLink?.(id) : undefined,
        edit: editableRow(props.canEdit, document)
          ? {
              create: (kind) => createInside(id, kind),
              rename: () => host.startRename(id, document.title),
              duplicate: () => props.duplicate(id),
              cut: () => startCut(id),
              paste: pasteAllowed(id) ? () => paste(id, false) : undefined,
              move: () => host.openMoveDialog(id, true),
              share: props.share ? () => props.share?.(id) : undefined,
              remove: () => removeRow(id),
            }
          : undefined,
      },
      t,
    );
  };

  return { createInside, startCut, paste, removeRow, rowActions, contextEntries };
}
