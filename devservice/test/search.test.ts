import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";

import { api, errorCode, OLIVER, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const DAY = 86_400_000;
const search = (query: string) =>
  api<{ results: { document: { title: string } }[]; hasMore: boolean }>(
    h,
    TOKENS.ana,
    "GET",
    `/workspaces/${SEED.product}/search?${query}`,
  );

describe("search filters the palette sends", () => {
  it.each([
    { name: "author", query: () => `q=o&authorId=${OLIVER}`, titles: ["Lançamento do editor", "Quadro de arquitetura"] },
    {
      name: "updated after",
      query: () => `q=ro&updatedAfter=${new Date(Date.now() - 4 * DAY).toISOString()}`,
      titles: ["Roteiro 2025", "Quadro de arquitetura"],
    },
    { name: "kind and author together", query: () => `q=o&kind=board&authorId=${OLIVER}`, titles: ["Quadro de arquitetura"] },
  ])("$name", async ({ query, titles }) => {
    const answer = await search(query());
    expect(answer.status).toBe(200);
    expect(answer.body.results.map((hit) => hit.document.title)).toEqual(titles);
  });

  it.each([
    { length: 200, status: 200 },
    { length: 201, status: 400 },
  ])("a query of $length characters answers $status", async ({ length, status }) => {
    const answer = await search(`q=${"a".repeat(length)}`);
    expect(answer.status).toBe(status);
    if (status === 400) expect(errorCode(answer)).toBe("INVALID_INPUT");
  });
});
