// The page-side measurements of the board export benchmark, each a self-contained function of the board probe's
// page: a driver runs it as it is (Playwright's evaluate, a WebDriver client's executeAsyncScript) in any engine.

interface ProbeWindow {
  __board: { exportPng(): Promise<void>; exportSvg(): Promise<void> };
}

/** Milliseconds from asking for the whole board's picture until its file is handed to the download. */
export async function measureExport(format: "png" | "svg"): Promise<number> {
  const board = (window as unknown as ProbeWindow).__board;
  const start = performance.now();
  await (format === "png" ? board.exportPng() : board.exportSvg());
  return performance.now() - start;
}

/**
 * Frames and milliseconds from the key that moves a presentation to the next section until a frame shows the
 * view moving, and the plain frame interval of the same page as the floor.
 */
export function measureSectionChange(key: "ArrowRight" | "ArrowLeft"): Promise<{ frames: number; ms: number; floor: number }> {
  return new Promise((done) => {
    const viewport = document.querySelector<HTMLElement>(".react-flow__viewport");
    const before = viewport?.style.transform ?? "";
    requestAnimationFrame((first) => {
      requestAnimationFrame((second) => {
        const floor = second - first;
        const start = performance.now();
        window.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
        let frames = 0;
        const check = () => {
          frames += 1;
          if ((viewport?.style.transform ?? "") !== before || frames >= 60)
            done({ frames, ms: performance.now() - start, floor });
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      });
    });
  });
}
