// What a reader of a board needs: the stored content turned into a scene, the board's dictionary and the read-only
// board. Narrower than the package's entry and the canvas, so that a reader loads no saving, syncing, library code
// or canvas library.
export { createBoardCodec } from "../persistence/codec.ts";
export { applyOps } from "../engine/ops.ts";
export { createEmptyScene } from "../scene/factories.ts";
export { parseScene } from "../scene/parse.ts";
export { createElementTypeRegistry } from "../scene/registry.ts";
export { sceneDocument } from "../scene/serialize.ts";
export type { BoardScene } from "../scene/types.ts";
export { boardCustomElementTypes } from "../custom/definitions.ts";
export { boardMessages } from "../controller/dictionaries.ts";
export { ReadOnlyBoard, type ReadOnlyBoardProps } from "./reader-board.tsx";
