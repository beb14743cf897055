import { listenQuitRequested, quitProgram, readyToQuit } from "../../desktop/bridge";
import { keysBefore } from "../../desktop/records";
import { keysArrived } from "../../frame/arriving-keys";
import { saveAllUnsaved } from "../../frame/unsaved-work";

/**
 * Answers the program's quit: the window is already gone from the screen; once the keys pressed before the
 * quit have reached the page, what it holds unsaved is sent (or kept as its local draft), and then the
 * program may end. Without an answer it ends a few seconds later all the same.
 */
export function answerQuitRequests(): void {
  void listenQuitRequested((payload) => {
    void keysArrived(keysBefore(payload))
      .then(saveAllUnsaved)
      .then(readyToQuit)
      .catch(() => undefined);
  });
}

/** Whether a key press asks to quit the program: Ctrl+Q, with no other modifier. */
export function isQuitShortcut(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey">): boolean {
  return event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey && event.key.toLowerCase() === "q";
}

/**
 * Ctrl+Q anywhere in the window quits the program. Heard after the page's own handlers, so that a key typed
 * just before is already in what gets saved.
 */
export function quitOnShortcut(target: Window): void {
  target.addEventListener("keydown", (event) => {
    if (event.defaultPrevented || !isQuitShortcut(event)) return;
    event.preventDefault();
    void quitProgram().catch(() => undefined);
  });
}
