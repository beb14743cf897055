/* Boards in the workspace: loading and saving board documents, drafts and real-time sync; the custom element cards
 * that reach documents, links and people; the board document's screen and the board embedded in a page. */
export { useBoardSession, type BoardSessionTarget, type OpenBoard } from "./sync/use-board-session";
export { boardElementTypesWithViews } from "./elements/registry";
export { BoardCardBody, type BoardCardBodyProps } from "./elements/board-card-body";
export { MentionTextArea, type MentionTextAreaProps } from "./elements/mention-text-area";
export { DocumentReferenceCard, type DocumentOpener, type DocumentReferenceCardProps } from "./elements/document-reference-card";
export { ExternalLinkCard, type ExternalLinkCardProps } from "./elements/external-link-card";
export { EXTERNAL_LINK_REL, ExternalAnchor, openExternalLink } from "./elements/external-link";
export { BoardScreen, type BoardScreenProps } from "./screen/board-screen";
export type { BoardHostPlugins } from "./screen/plugins";
export { BOARD_LIBRARIES } from "./libraries/source";
export { BOARD_TEMPLATES_SOURCE } from "./screen/templates-source";
export { BOARD_CHECKPOINTS } from "./checkpoints";
export { LoadedBoardEmbed, type BoardEmbedAttributes, type LoadedBoardEmbedProps } from "./embed/loaded-board-embed";
export { BOARD_SELECT_EMPTY, BoardSelect, type BoardSelectOption, type BoardSelectProps } from "./elements/dialogs/board-select";
export { StructuredCardDialog, type StructuredCardDialogProps } from "./elements/dialogs/structured-card-dialog";
export { UmlClassDialog, type UmlClassDialogProps } from "./elements/dialogs/uml-class-dialog";
export {
  InfrastructureServiceDialog,
  type InfrastructureServiceDialogProps,
} from "./elements/dialogs/infrastructure-service-dialog";
export { BoardPreview, type BoardPreviewProps } from "./preview/board-preview";
