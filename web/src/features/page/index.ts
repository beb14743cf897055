/* The page feature: the page screen, its editor and the page document model other features build on. */
export { default as PageScreen, type PageScreenProps } from "./page-screen";
export * from "./model";
export { ensureBlockIdAt, ensureBlockIdAtSelection, markBlockIdsSaved } from "./editor/block-id";
export { pageEditorExtensions, type PageExtensionOptions } from "./editor/extensions";
export type { PageInsertionFlows } from "./editor/flows";
export type { PageSaveState } from "./editor/meta-line";
export { insertMention, mentionAtCaret, mentionSegments, roleName, type MentionSegment } from "./mentions/rules";
export { mentionCandidates } from "./editor/mention";
export { PageHistoryDialog } from "./history/history-dialog";
