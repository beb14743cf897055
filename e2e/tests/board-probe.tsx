// Bundled into a test's temporary folder (never into the shipped client): one board filling the page, its
// handle on the window, for the browser tests and the benchmark of the canvas.
import { useEffect, useRef } from "react";
import { createRoot } from "react-dom/client";
import { Board } from "../../packages/board/src/canvas/index";
import type { BoardHandle, BoardScene, PrepareImage } from "../../packages/board/src/index";
import { boardBenchScene, boardPairScene, boardSectionScene } from "./board-scenes";

const params = new URLSearchParams(location.search);
const count = Number(params.get("count") ?? 0);
const scenes: Record<string, () => BoardScene> = { pair: boardPairScene, sections: boardSectionScene };
const scene: BoardScene | undefined = count > 0 ? boardBenchScene(count) : scenes[params.get("scene") ?? ""]?.();

interface ProbeState {
  reasons: string[];
  mountedAt: number;
}
const probe: ProbeState = { reasons: [], mountedAt: 0 };
Object.defineProperty(window, "__boardProbe", { value: probe });

/** Decodes the image to learn its size and keeps it as a data URL, as the media preparation would. */
const prepareImage: PrepareImage = async (file) => {
  const bitmap = await createImageBitmap(file);
  const dataUrl = await new Promise<string>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("read"));
    reader.readAsDataURL(file);
  });
  return { dataUrl, width: bitmap.width, height: bitmap.height, type: file.type };
};

function Page() {
  const board = useRef<BoardHandle>(null);
  useEffect(() => {
    Object.defineProperty(window, "__board", { value: board.current, configurable: true });
    probe.mountedAt = performance.now();
    document.body.dataset.probe = "ready";
  }, []);
  return (
    <div style={{ position: "fixed", inset: 0 }}>
      <Board
        ref={board}
        initialScene={scene}
        initialViewport={params.has("fit") ? undefined : { x: 0, y: 0, zoom: 1 }}
        prepareImage={prepareImage}
        onChange={(_scene, reason) => probe.reasons.push(reason)}
      />
    </div>
  );
}

createRoot(document.getElementById("root") as HTMLElement).render(<Page />);
