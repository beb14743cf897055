import { useViewportStore } from "@xyflow/react";
import { useEffect, useRef } from "react";
import type { SceneStore } from "../engine/store.ts";
import type { BoardScene } from "../scene/types.ts";
import { paintFarScene } from "./far-paint.ts";

/** The far level of detail under the canvas library, which then holds only the selection. */
export function FarLayer(props: {
  store: SceneStore;
  scene: BoardScene;
  selection: ReadonlySet<string>;
  dark: boolean;
  showText: boolean;
}) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const transform = useViewportStore((s) => s.transform);
  const { store, scene, selection, dark, showText } = props;

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const frame = requestAnimationFrame(() => paintFarScene(canvas, transform, { store, scene, selection, dark, showText }));
    return () => cancelAnimationFrame(frame);
  }, [store, scene, selection, dark, showText, transform]);

  return <canvas ref={canvasRef} className="vb-far-layer" aria-hidden="true" />;
}
