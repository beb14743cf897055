/* The page feature: the page screen, its editor, the page document model other features build on, and the page's content on the service. */
export { default as PageScreen, type PageScreenProps } from "./page-screen";
export * from "./model";
export { ensureBlockIdAt, ensureBlockIdAtSelection, markBlockIdsSaved } from "./editor/block-id";
export { pageEditorExtensions, type PageExtensionOptions } from "./editor/extensions";
export type { PageInsertionFlows } from "./editor/flows";
export type { PageSaveState } from "./editor/meta-line";
export { mentionSegments, type MentionSegment } from "./mentions/rules";
export { CommentMentionField, type CommentMentionFieldProps } from "./mentions/comment-mention-field";
export { PageHistoryDialog } from "./history/history-dialog";
export { pageContent, type PageContentBody, type PageContentPort } from "./session/page-content";
