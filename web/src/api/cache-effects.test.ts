import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { cacheEffects } from "./cache-effects";
import { queryKeys } from "./query-keys";

const WS = "6a1f3e2d-9c4b-4e8a-b7d1-2f5c8e9a0b13";
const COLL = "3c0d9a8e-1f7b-4c62-9e5a-7b2d4f6c8a01";

describe("record writes in the cache", () => {
  it("replace the record in every cached page and its detail, leaving other shapes alone", async () => {
    const client = new QueryClient();
    const list = queryKeys.recordsList(WS, COLL, {});
    const detail = queryKeys.collectionRecord(WS, COLL, "r1");
    const body = queryKeys.collectionRecordBody(WS, COLL, "r1");
    client.setQueryData(list, {
      pages: [
        {
          records: [
            { id: "r1", title: "old" },
            { id: "r2", title: "two" },
          ],
        },
      ],
      pageParams: [null],
    });
    client.setQueryData(detail, { collectionId: COLL, record: { id: "r1", title: "old" } });
    client.setQueryData(body, { recordId: "r1", html: "<p>x</p>" });

    await cacheEffects.recordWritten(client, WS, COLL, { id: "r1", title: "new" });

    expect(client.getQueryData(list)).toEqual({
      pages: [
        {
          records: [
            { id: "r1", title: "new" },
            { id: "r2", title: "two" },
          ],
        },
      ],
      pageParams: [null],
    });
    expect(client.getQueryData(detail)).toEqual({ collectionId: COLL, record: { id: "r1", title: "new" } });
    expect(client.getQueryData(body)).toEqual({ recordId: "r1", html: "<p>x</p>" });
    expect(client.getQueryState(list)?.isInvalidated).toBe(true);
  });

  it("remove a deleted view from the detail", async () => {
    const client = new QueryClient();
    client.setQueryData(queryKeys.collectionDetail(WS, COLL), { views: [{ id: "v1" }, { id: "v2" }] });
    await cacheEffects.viewDeleted(client, WS, COLL, "v1");
    expect(client.getQueryData(queryKeys.collectionDetail(WS, COLL))).toEqual({ views: [{ id: "v2" }] });
  });
});

describe("proposal decisions in the cache", () => {
  it.each([
    ["applied", true],
    ["rejected", false],
  ])("a proposal %s reads the workspace's documents again: %s", async (status, reread) => {
    const client = new QueryClient();
    client.setQueryData(queryKeys.documents(WS), { documents: [] });
    await cacheEffects.proposalDecided(client, "p1", { status, workspaceId: WS });
    expect(client.getQueryState(queryKeys.documents(WS))?.isInvalidated).toBe(reread);
  });
});
