import { useRef, type KeyboardEvent } from "react";

/**
 * The keys of an input that commits when it is left: Enter leaves it; Escape restores the stored text and
 * leaves it without committing.
 */
export function useCommitOnLeave(commit: () => void, cancel: () => void) {
  const cancelled = useRef(false);
  return {
    onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => {
      if (event.key === "Enter") event.currentTarget.blur();
      if (event.key === "Escape") {
        event.preventDefault();
        cancelled.current = true;
        cancel();
        event.currentTarget.blur();
      }
    },
    onBlur: () => {
      if (cancelled.current) cancelled.current = false;
      else commit();
    },
  };
}

/** The longest an edit's drawing waits for its write to leave, ms: a token being renewed can take seconds. */
const SEND_WAIT_MS = 100;

/**
 * Holds the drawing of an edit's commit (the editor closing, the saving mark) until its write has left. In the
 * program's web view a request's access token comes back as a task of the page's thread, so drawing the table
 * first would hold the write back by as long as the drawing takes. The function returned draws, once: it is
 * the write's sent callback, and runs by itself after SEND_WAIT_MS.
 */
export function drawWhenSent(draw: () => void): () => void {
  let drawn = false;
  const now = () => {
    if (drawn) return;
    drawn = true;
    clearTimeout(timer);
    draw();
  };
  const timer = setTimeout(now, SEND_WAIT_MS);
  return now;
}
