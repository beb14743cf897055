import { clampIndex, stepIndex } from "./rows";

/** What a key on the palette's input does: move the active row, or act on it. */
export type PaletteKey =
  { readonly type: "move"; readonly index: number } | { readonly type: "enter"; readonly index: number } | null;

export function paletteKey(key: string, index: number, count: number): PaletteKey {
  switch (key) {
    case "ArrowDown":
      return { type: "move", index: stepIndex(index, 1, count) };
    case "ArrowUp":
      return { type: "move", index: stepIndex(index, -1, count) };
    case "Enter":
      return { type: "enter", index: clampIndex(index, count) };
    default:
      return null;
  }
}
