import {
  applyOps,
  boardCustomElementTypes,
  createBoardCodec,
  createElementTypeRegistry,
  createEmptyScene,
  parseScene,
  sceneDocument,
  type BoardScene,
} from "@vindra/board";
import { queryOptions } from "@tanstack/react-query";
import { publicBoardContentSchema, type PublicBoardContent } from "@vindra/contract/content";
import { publicApiRequest } from "../../api/client/request";
import { withQuery } from "../../api/path";
import { queryKeys } from "../../api/query-keys";
import { readPolicies } from "../../api/read-policies";
import { resources } from "../../api/resources";

/*
 * A published board read the way the board reads its own content: the first page with the snapshot, then the
 * pages after it in order, each batch applied as it comes, and the final scene parsed once more so that older
 * elements are migrated.
 */

export const PUBLIC_BOARD_PAGE_SIZE = 500;
/** Further pages after the first; a board that needs more is refused rather than read without end. */
export const PUBLIC_BOARD_MAX_FURTHER_PAGES = 100;
export const TOO_MANY_OPERATIONS = "O quadro tem operações demais para abrir nesta sessão.";

export interface BoardPageRequest {
  includeSnapshot: "true" | "false";
  afterSeq?: number;
  limit: number;
}

export type ReadBoardPage = (request: BoardPageRequest) => Promise<PublicBoardContent>;

const registry = createElementTypeRegistry(boardCustomElementTypes);
const codec = createBoardCodec({ registry });

function applyPage(scene: BoardScene, page: PublicBoardContent): BoardScene {
  let next = scene;
  for (const batch of page.ops) next = applyOps(next, codec.decodeOps(batch).ops, { registry });
  return next;
}

/** The board's scene as published. */
export async function readPublishedBoard(readPage: ReadBoardPage): Promise<BoardScene> {
  let page = await readPage({ includeSnapshot: "true", limit: PUBLIC_BOARD_PAGE_SIZE });
  let scene = applyPage(page.snapshot ? codec.decodeSnapshot(page.snapshot).scene : createEmptyScene(), page);
  for (let further = 0; page.hasMore; further += 1) {
    if (further === PUBLIC_BOARD_MAX_FURTHER_PAGES) throw new Error(TOO_MANY_OPERATIONS);
    page = await readPage({ includeSnapshot: "false", afterSeq: page.nextSeq, limit: PUBLIC_BOARD_PAGE_SIZE });
    scene = applyPage(scene, page);
  }
  return parseScene(sceneDocument(scene), { registry });
}

/** The board's read, which loads with the board's body: a page's reader never loads the board's code. */
export const publicBoardQuery = (token: string) =>
  queryOptions({
    queryKey: queryKeys.publicBoard(token),
    queryFn: ({ signal }) =>
      readPublishedBoard(async (request) =>
        publicBoardContentSchema.parse(
          await publicApiRequest(withQuery(resources.publicBoard(token), { ...request }), { signal }),
        ),
      ),
    ...readPolicies.publicContent,
  });
