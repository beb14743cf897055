import { queryOptions } from "@tanstack/react-query";
import { publicBoardContentSchema, type PublicBoardContent } from "@vindra/contract/content";
import { publicApiRequest } from "../../api/client/request";
import { withQuery } from "../../api/path";
import { queryKeys } from "../../api/query-keys";
import { readPolicies } from "../../api/read-policies";
import { resources } from "../../api/resources";

/*
 * A published board's content as the service pages it: the first page with the snapshot, then the pages after
 * it in order, each asked for after the one before (the next page starts where the answer says). Only the
 * answers: turning them into the scene is the board's own code, which loads meanwhile.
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

/** Every page of the published board, in order. */
export async function readPublishedBoardPages(readPage: ReadBoardPage): Promise<PublicBoardContent[]> {
  let page = await readPage({ includeSnapshot: "true", limit: PUBLIC_BOARD_PAGE_SIZE });
  const pages = [page];
  for (let further = 0; page.hasMore; further += 1) {
    if (further === PUBLIC_BOARD_MAX_FURTHER_PAGES) throw new Error(TOO_MANY_OPERATIONS);
    page = await readPage({ includeSnapshot: "false", afterSeq: page.nextSeq, limit: PUBLIC_BOARD_PAGE_SIZE });
    pages.push(page);
  }
  return pages;
}

export const publicBoardQuery = (token: string) =>
  queryOptions({
    queryKey: queryKeys.publicBoard(token),
    queryFn: ({ signal }) =>
      readPublishedBoardPages(async (request) =>
        publicBoardContentSchema.parse(
          await publicApiRequest(withQuery(resources.publicBoard(token), { ...request }), { signal }),
        ),
      ),
    ...readPolicies.publicContent,
  });
