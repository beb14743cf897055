/* The page feature: the page screen, its editor, the page document model other features build on, and the page's content on the service. */
export { default as PageScreen, type PageScreenProps } from "./page-screen";
export type {
  EmbeddedCollection,
  EmbeddedCollectionBlockProps,
  EmbeddedCollectionChooserProps,
} from "./editor/collection-view/embedded-collection";
export * from "./model";
export { ensureBlockIdAt, ensureBlockIdAtSelection, markBlockIdsSaved } from "./editor/block-id";
export { pageEditorExtensions, type PageExtensionOptions } from "./editor/extensions";
export type { PageInsertionFlows } from "./editor/flows";
export type { PageSaveState } from "./editor/meta-line";
export { mentionSegments, type MentionSegment } from "./mentions/rules";
export { CommentMentionField, type CommentMentionFieldProps } from "./mentions/comment-mention-field";
export { PageHistoryDialog } from "./history/history-dialog";
export { collectAssetIds, LINKED_IMAGES_POLICY, renderStandaloneParts, type ExportDocument } from "./export/standalone-html";
export type { PageNode } from "./export/tree";
export { downloadText } from "./export/download";
export { pageContent, type PageContentBody, type PageContentPort } from "./session/page-content";
export { diffWords, type DiffPart } from "./history/diff";
export { VindraMention, type MentionPickerState } from "./editor/mention";
export { MentionPicker } from "./editor/mention/picker";
export { VindraMentionHighlights } from "./editor/mention-highlights";
export { ExternalStore } from "./editor/store";
export { PAGE_EDITOR_CLASS } from "./editor/surface";
