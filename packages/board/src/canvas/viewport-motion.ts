/**
 * Marks the board while its view moves and for a moment after. Marked, the layer of the board's elements is
 * composited on its own, so a pan moves it without painting it again; unmarked, it is painted at the view's
 * scale again, so text stays sharp once a zoom has ended (a composited layer keeps the scale it was drawn at).
 */
export function createViewportMotion(root: () => HTMLElement | null, settleMs = 300) {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const stop = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  return {
    /** A step of the move; the mark is set once, so the steps after the first change nothing on the page. */
    start() {
      stop();
      const element = root();
      if (element && !element.hasAttribute("data-moving")) element.setAttribute("data-moving", "");
    },
    end() {
      stop();
      timer = setTimeout(() => {
        timer = undefined;
        root()?.removeAttribute("data-moving");
      }, settleMs);
    },
    dispose: stop,
  };
}
