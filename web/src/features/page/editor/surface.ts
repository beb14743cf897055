import "./page-editor.css";

/**
 * The class of an editor surface drawing page content: its blocks and marks take their look from the page
 * editor's style sheet, loaded with this module, so every editor of page content draws the same nodes alike.
 */
export const PAGE_EDITOR_CLASS = "vindra-editor";
