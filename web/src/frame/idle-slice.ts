/* Work that waits for a quiet moment of the window, so it never stands between the user and the next frame. */

export type ScheduleSlice = (run: () => void) => () => void;

/**
 * The next slice when the browser is idle, cancellable. Where it cannot say, after the next frame is drawn: a
 * chain of bare timers could keep the engine from drawing the first screen until the last slice.
 */
export const idleSlice: ScheduleSlice = (run) => {
  if (typeof window.requestIdleCallback === "function") {
    const id = window.requestIdleCallback(run, { timeout: 50 });
    return () => window.cancelIdleCallback(id);
  }
  let timer = 0;
  const frame = window.requestAnimationFrame(() => {
    timer = window.setTimeout(run, 0);
  });
  return () => {
    window.cancelAnimationFrame(frame);
    window.clearTimeout(timer);
  };
};
