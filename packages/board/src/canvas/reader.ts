// What a reader of a board needs besides the canvas: the stored content turned into a scene, and the board's
// dictionary. Narrower than the package's entry, so that a read-only board loads no saving, syncing or library code.
export { createBoardCodec } from "../persistence/codec.ts";
export { applyOps } from "../engine/ops.ts";
export { createEmptyScene } from "../scene/factories.ts";
export { parseScene } from "../scene/parse.ts";
export { createElementTypeRegistry } from "../scene/registry.ts";
export { sceneDocument } from "../scene/serialize.ts";
export type { BoardScene } from "../scene/types.ts";
export { boardCustomElementTypes } from "../custom/definitions.ts";
export { boardMessages } from "../controller/dictionaries.ts";
