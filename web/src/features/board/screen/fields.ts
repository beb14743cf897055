const FIELD = "input, textarea, select, [contenteditable=''], [contenteditable='true']";

/** Whether a key event's target takes typing (an input, text area, select or editable text). */
export function isTypingTarget(target: EventTarget | null): boolean {
  return (
    target instanceof Element && (target.closest(FIELD) !== null || (target instanceof HTMLElement && target.isContentEditable))
  );
}
