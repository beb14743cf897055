// The host's entries in the board's context menu.
import type { BoardContextMenuAction, BoardContextMenuContext } from "@vindra/board/canvas";
import type { MessageKey } from "../../../i18n";
import { COLLECTION_VIEW_TYPE, DOCUMENT_REFERENCE_TYPE, EXTERNAL_LINK_TYPE } from "@vindra/board";

export interface HostMenuState {
  readOnly: boolean;
  librariesOpen: boolean;
  /** Absent when the libraries panel is not offered. */
  hasLibraries: boolean;
  hasCheckpoints: boolean;
  /** Null when the route does not offer immersive mode. */
  immersive: boolean | null;
  listedDocumentIds: ReadonlySet<string>;
}

export interface HostMenuEffects {
  t: (key: MessageKey) => string;
  normaliseUrl: (text: string) => string | null;
  openReferencePicker: () => void;
  openLinkPicker: () => void;
  toggleLibraries: () => void;
  openCheckpoints: () => void;
  toggleImmersive: () => void;
  openDocument: (documentId: string) => void;
  openLink: (url: string) => void;
  copyStyle: () => void;
}

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

export function hostContextMenuActions(
  context: BoardContextMenuContext,
  state: HostMenuState,
  effects: HostMenuEffects,
): BoardContextMenuAction[] {
  const { t } = effects;
  const actions: BoardContextMenuAction[] = [];
  if (context.kind === "pane") {
    if (!state.readOnly) {
      actions.push(
        {
          id: "vindra-insert-reference",
          label: t("contextMenu.boardInsertReference"),
          section: "create",
          onSelect: effects.openReferencePicker,
        },
        {
          id: "vindra-insert-external-link",
          label: t("contextMenu.boardInsertExternalLink"),
          section: "create",
          onSelect: effects.openLinkPicker,
        },
      );
    }
    if (state.hasLibraries) {
      actions.push({
        id: "vindra-board-libraries",
        label: t("board.libraries"),
        section: "footer",
        checked: state.librariesOpen,
        onSelect: effects.toggleLibraries,
      });
    }
    if (state.hasCheckpoints) {
      actions.push({
        id: "vindra-board-checkpoints",
        label: t("board.checkpoints"),
        section: "footer",
        onSelect: effects.openCheckpoints,
      });
    }
    if (state.immersive !== null) {
      actions.push({
        id: "vindra-board-immersive",
        label: t(state.immersive ? "contextMenu.boardImmersiveExit" : "contextMenu.boardImmersiveEnter"),
        section: "footer",
        checked: state.immersive,
        onSelect: effects.toggleImmersive,
      });
    }
    return actions;
  }
  const [element] = context.selectedElements;
  if (context.kind !== "element" || context.selectedElements.length !== 1 || !element) return actions;
  if (element.type === "custom") {
    const data = element.data;
    const documentId = text(data.documentId);
    const collectionId = text(data.collectionId);
    const url = element.customType === EXTERNAL_LINK_TYPE ? effects.normaliseUrl(text(data.url) ?? "") : null;
    if (element.customType === DOCUMENT_REFERENCE_TYPE && documentId && state.listedDocumentIds.has(documentId)) {
      actions.push({
        id: "vindra-open-referenced-doc",
        label: t("contextMenu.boardOpenDocument"),
        section: "primary",
        onSelect: () => effects.openDocument(documentId),
      });
    }
    if (url) {
      actions.push({
        id: "vindra-open-external-link",
        label: t("contextMenu.boardOpenLink"),
        section: "primary",
        onSelect: () => effects.openLink(url),
      });
    }
    if (element.customType === COLLECTION_VIEW_TYPE && collectionId && state.listedDocumentIds.has(collectionId)) {
      actions.push({
        id: "vindra-open-collection",
        label: t("contextMenu.boardOpenCollection"),
        section: "primary",
        onSelect: () => effects.openDocument(collectionId),
      });
    }
  }
  if (!state.readOnly) {
    actions.push({
      id: "vindra-copy-style",
      label: t("contextMenu.boardCopyStyle"),
      section: "footer",
      onSelect: effects.copyStyle,
    });
  }
  return actions;
}
