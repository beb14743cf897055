import { startTransition, useEffect, useState } from "react";

/**
 * `value` as it was when the frame showing its latest change had been drawn, set at a transition's priority:
 * the filter follows typing a frame later, so that a key's frame holds the search field alone and never waits
 * for the tree. A hidden page draws no frames, so there it follows at once.
 */
export function useAfterFrame<T>(value: T): T {
  const [shown, setShown] = useState(value);
  useEffect(() => {
    if (Object.is(shown, value)) return;
    const show = () => startTransition(() => setShown(value));
    const page = window.document;
    if (page.visibilityState === "hidden") {
      show();
      return;
    }
    let task: ReturnType<typeof setTimeout> | undefined;
    // A task queued from the frame's callbacks runs once that frame is painted.
    const frame = requestAnimationFrame(() => {
      task = setTimeout(show);
    });
    // Hidden before the frame came: none will come until the page is shown again.
    const hidden = () => {
      if (page.visibilityState === "hidden") show();
    };
    page.addEventListener("visibilitychange", hidden);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(task);
      page.removeEventListener("visibilitychange", hidden);
    };
  }, [shown, value]);
  return shown;
}
