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
