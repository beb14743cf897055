import type { FrameScheduler } from "./outside";

const FRAME_FALLBACK_MS = 100;

/** The window's next frame, or soon when no frame comes (a hidden window). */
export const nextFrame: FrameScheduler = (apply) => {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    cancel();
    apply();
  };
  const frame = typeof requestAnimationFrame === "function" ? requestAnimationFrame(run) : null;
  const timer = setTimeout(run, FRAME_FALLBACK_MS);
  const cancel = () => {
    if (frame !== null) cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  return () => {
    done = true;
    cancel();
  };
};
