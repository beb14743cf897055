// What a presentation needs from the mounted board: its keys first on the window, a new fit when the board
// changes size, its end when its section goes, and the focus moved in and back out.
import { useEffect, type RefObject } from "react";
import type { BoardScene } from "../scene/types.ts";
import { presentationKey, type Presentation, type PresentationState } from "../presentation/session.ts";

function returnTarget(root: HTMLElement, ended: PresentationState): HTMLElement | null {
  if (ended.origin === "top-bar") return root.querySelector<HTMLElement>(".vb-present-button");
  if (ended.origin === "section") {
    return root.querySelector<HTMLElement>(`.react-flow__node[data-id="${CSS.escape(ended.startedAt)}"]`);
  }
  return null;
}

export function usePresentationEffects(
  presentation: Presentation,
  presenting: boolean,
  rootRef: RefObject<HTMLDivElement | null>,
  fittedSize: RefObject<{ width: number; height: number } | null>,
  scene: BoardScene,
): void {
  useEffect(() => {
    const root = rootRef.current;
    if (!presenting || !root) return;
    // The chrome that held the focus is gone; the board takes it, so its keys reach the presentation.
    if (!root.contains(document.activeElement) || document.activeElement === document.body) root.focus({ preventScroll: true });
    const onKey = (event: KeyboardEvent) => {
      const action = presentationKey(event, {
        root,
        focus: document.activeElement,
        pickerOpen: presentation.getSnapshot()?.pickerOpen ?? false,
      });
      if (!action) return;
      event.preventDefault();
      event.stopPropagation();
      if (action === "exit") presentation.exit();
      else presentation.step(action === "next" ? 1 : -1);
    };
    // Starting may change the layout around the board (the host goes immersive): any size other than the one the
    // slide was fitted to fits it again.
    const observer =
      typeof ResizeObserver === "undefined"
        ? null
        : new ResizeObserver(() => {
            const fitted = fittedSize.current;
            if (fitted && root.clientWidth === fitted.width && root.clientHeight === fitted.height) return;
            presentation.resized();
          });
    observer?.observe(root);
    window.addEventListener("keydown", onKey, true);
    return () => {
      window.removeEventListener("keydown", onKey, true);
      observer?.disconnect();
    };
  }, [presenting, presentation, rootRef, fittedSize]);

  useEffect(() => presentation.sceneChanged(), [presentation, scene]);

  // The focus goes back to where the presentation started once it ends (and the chrome is back).
  useEffect(() => {
    let last = presentation.getSnapshot();
    return presentation.subscribe(() => {
      const next = presentation.getSnapshot();
      const ended = next === null ? last : null;
      last = next;
      const root = rootRef.current;
      if (!ended || !root) return;
      requestAnimationFrame(() => (returnTarget(root, ended) ?? root).focus({ preventScroll: true }));
    });
  }, [presentation, rootRef]);
}
