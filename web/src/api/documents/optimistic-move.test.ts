import { MutationObserver, QueryClient } from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DocumentMetadata } from "@vindra/contract";
import { queryKeys } from "../query-keys";
import { updateDocumentMutation } from "../writes";
import { applyOptimisticMove, type MoveInput } from "./optimistic-move";

// Ids are letters here; parents: a and b at the root, c and d under a, e under b.
const LIST = [
  { id: "a", parentId: null },
  { id: "c", parentId: "a" },
  { id: "b", parentId: null },
  { id: "d", parentId: "a" },
  { id: "e", parentId: "b" },
];
const order = (list: readonly { id: string; parentId: string | null }[]) =>
  list.map((item) => `${item.id}:${item.parentId ?? "-"}`).join(" ");

describe("applyOptimisticMove", () => {
  it.each<{ id: string; input: MoveInput; want: string }>([
    { id: "d", input: { beforeId: "c" }, want: "a:- d:a c:a b:- e:b" },
    { id: "c", input: { afterId: "d" }, want: "a:- b:- d:a c:a e:b" },
    { id: "e", input: { parentId: "a" }, want: "a:- c:a b:- d:a e:a" },
    { id: "e", input: { parentId: "a", afterId: "c" }, want: "a:- c:a b:- e:a d:a" },
    { id: "c", input: { parentId: null }, want: "a:- b:- c:- d:a e:b" },
    { id: "c", input: { parentId: "b", beforeId: "e" }, want: "a:- b:- d:a c:b e:b" },
    { id: "e", input: { parentId: "c" }, want: "a:- c:a b:- d:a e:c" },
    // Left alone: unknown document, both references, nothing changes, a reference under another parent.
    { id: "x", input: { parentId: null }, want: order(LIST) },
    { id: "c", input: { beforeId: "d", afterId: "d" }, want: order(LIST) },
    { id: "c", input: { parentId: "a" }, want: order(LIST) },
    { id: "c", input: { afterId: "e" }, want: order(LIST) },
  ])("$id $input", ({ id, input, want }) => {
    expect(order(applyOptimisticMove(LIST, id, input))).toBe(want);
  });
});

describe("optimistic move in the cache", () => {
  afterEach(() => vi.unstubAllGlobals());

  const WS = "6a1f3e2d-9c4b-4e8a-b7d1-2f5c8e9a0b13";
  const ids = ["3c0d9a8e-1f7b-4c62-9e5a-7b2d4f6c8a01", "8e4b2c6a-5d1f-4a93-b8c7-1e2f3a4b5c6d"] as const;
  const doc = (id: string): DocumentMetadata =>
    ({ id, workspaceId: WS, parentId: null, kind: "page", version: 1 }) as DocumentMetadata;

  it("shows the move at once and puts the earlier list back when the service refuses", async () => {
    const client = new QueryClient();
    const key = queryKeys.documents(WS);
    client.setQueryData(key, [doc(ids[0]), doc(ids[1])]);
    let release: (response: Response) => void = () => {};
    vi.stubGlobal("fetch", () => new Promise<Response>((resolve) => (release = resolve)));
    const invalidate = vi.spyOn(client, "invalidateQueries");

    const observer = new MutationObserver(client, updateDocumentMutation(client, WS));
    const done = observer.mutate({ documentId: ids[1], beforeId: ids[0], version: 1 }).catch(() => undefined);
    await vi.waitFor(() => expect(client.getQueryData<DocumentMetadata[]>(key)?.map((d) => d.id)).toEqual([ids[1], ids[0]]));

    release(new Response(JSON.stringify({ error: { code: "INVALID_ORDER", message: "x" } }), { status: 400 }));
    await done;
    expect(client.getQueryData<DocumentMetadata[]>(key)?.map((d) => d.id)).toEqual([ids[0], ids[1]]);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: key });
  });
});
