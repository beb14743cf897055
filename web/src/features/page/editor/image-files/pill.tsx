import { useSyncExternalStore } from "react";
import { useTranslate } from "../../outside";
import type { ExternalStore } from "../store";

export type ImageBatchProgress = { at: number; of: number } | null;

/** The pill that shows while pasted or dropped images are prepared and sent. */
export function ImageBatchPill({ store }: { store: ExternalStore<ImageBatchProgress> }) {
  const tr = useTranslate();
  const progress = useSyncExternalStore(store.subscribe, store.get);
  if (progress === null) return null;
  return (
    <div
      role="status"
      data-image-progress=""
      className="fixed bottom-6 left-1/2 z-50 -translate-x-1/2 rounded-full border bg-background px-4 py-1.5 text-sm shadow-md"
    >
      {progress.of === 1
        ? tr("Otimizando imagem…")
        : tr("Otimizando imagem {{value1}} de {{value2}}…", { value1: progress.at, value2: progress.of })}
    </div>
  );
}
