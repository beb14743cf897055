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

/**
 * Runs `draw` with the next frame, or at once where there are no frames. An edit's commit sends its write first
 * and leaves its drawing (the editor closing, the saving mark) to the frame that would show it anyway: in the
 * program's web view the write's access token arrives as a task of the page's thread, so drawing in between
 * would hold the write back without showing anything sooner.
 */
export function drawNextFrame(draw: () => void): void {
  if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => draw());
  else draw();
}
