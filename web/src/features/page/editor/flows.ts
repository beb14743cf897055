import type { Editor, Range } from "@tiptap/core";

/**
 * Insertion flows that live beside the editor (media dialog, page picker, board and collection creation).
 * A command whose flow is not given is not offered.
 */
export interface PageInsertionFlows {
  openImageDialog?: (editor: Editor) => void;
  openReferencePicker?: (editor: Editor) => void;
  openBoardPicker?: (editor: Editor) => void;
  createBoardEmbed?: (editor: Editor, position?: number) => void;
  createCollectionEmbed?: (editor: Editor, position?: number) => void;
  openCollectionEmbedChooser?: (editor: Editor) => void;
}

/** Where a command runs: the typed "/query" to remove first, when it came from the slash menu. */
export interface CommandTarget {
  editor: Editor;
  range?: Range;
}
