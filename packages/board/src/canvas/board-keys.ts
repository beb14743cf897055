import type { BoardController, BoardKeyEvent } from "../controller/controller.ts";

/*
 * The board's keys and pastes, from window listeners: a key counts only when it belongs to this board (its
 * focus or its target is inside), and never while a field, the outline or a menu has it.
 */

export const FIELD = "input, textarea, select, [contenteditable=''], [contenteditable='true']";
export const CONTROL = "button, a, [role='menuitem'], [role='button']";

export function isField(target: EventTarget | null): boolean {
  return (
    target instanceof Element && (target.closest(FIELD) !== null || (target instanceof HTMLElement && target.isContentEditable))
  );
}

export function keyEvent(event: KeyboardEvent): BoardKeyEvent {
  return {
    key: event.key,
    code: event.code,
    repeat: event.repeat,
    ctrlKey: event.ctrlKey,
    metaKey: event.metaKey,
    shiftKey: event.shiftKey,
    altKey: event.altKey,
    defaultPrevented: event.defaultPrevented,
    fromControl: event.target instanceof Element && event.target.closest(CONTROL) !== null,
    preventDefault: () => event.preventDefault(),
  };
}

export const isImage = (file: File): boolean => file.type.startsWith("image/");

/** Listens for the board's keys and pastes on the window; answers the removal. */
export function listenForBoardKeys(options: {
  root: () => HTMLElement | null;
  controller: BoardController;
  readOnly: boolean;
}): () => void {
  const { controller, readOnly } = options;
  const { operations } = controller;
  const inBoard = (event: Event) => {
    const root = options.root();
    if (!root) return false;
    const target = event.target instanceof Node ? event.target : null;
    return (target !== null && root.contains(target)) || root.contains(document.activeElement);
  };
  // The outline and the menus take their own keys.
  const inOutline = (node: EventTarget | Element | null) =>
    node instanceof Element && node.closest("[data-board-outline], .vb-context-menu, .vb-bar-menu") !== null;
  const down = (event: KeyboardEvent) => {
    controller.trackModifiers(event, true);
    if (!inBoard(event) || isField(event.target) || inOutline(event.target) || inOutline(document.activeElement)) return;
    controller.handleKeyDown(keyEvent(event));
  };
  const up = (event: KeyboardEvent) => {
    controller.trackModifiers(event, false);
    controller.handleKeyUp(event);
  };
  const blur = () => controller.handleBlur();
  // The system clipboard's newer content wins over the board's own copy; images pasted are added.
  const paste = (event: ClipboardEvent) => {
    if (readOnly || !inBoard(event) || isField(event.target) || !event.clipboardData) return;
    const images = [...event.clipboardData.files].filter(isImage);
    event.preventDefault();
    if (images.length > 0) {
      for (const file of images) void operations.addImage(file);
      return;
    }
    operations.pasteText(event.clipboardData.getData("text/plain") || null);
  };
  window.addEventListener("keydown", down);
  window.addEventListener("keyup", up);
  window.addEventListener("blur", blur);
  window.addEventListener("paste", paste);
  return () => {
    window.removeEventListener("keydown", down);
    window.removeEventListener("keyup", up);
    window.removeEventListener("blur", blur);
    window.removeEventListener("paste", paste);
  };
}
