import {
  applyOps,
  boardCustomElementTypes,
  createBoardCodec,
  createElementTypeRegistry,
  createEmptyScene,
  parseScene,
  sceneDocument,
  type BoardScene,
} from "@vindra/board/reader";
import type { PublicBoardContent } from "@vindra/contract/content";

/*
 * A published board's scene from its pages, the way the board reads its own content: the snapshot, then every
 * batch applied in order, and the final scene parsed once more so that older elements are migrated.
 */

const registry = createElementTypeRegistry(boardCustomElementTypes);
const codec = createBoardCodec({ registry });

/** The board's scene as published. */
export function publishedBoardScene(pages: readonly PublicBoardContent[]): BoardScene {
  const first = pages[0];
  let scene = first?.snapshot ? codec.decodeSnapshot(first.snapshot).scene : createEmptyScene();
  for (const page of pages) {
    for (const batch of page.ops) scene = applyOps(scene, codec.decodeOps(batch).ops, { registry });
  }
  return parseScene(sceneDocument(scene), { registry });
}
