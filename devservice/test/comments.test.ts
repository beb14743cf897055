import { beforeEach, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { pageHoldsBlock } from "../src/workspace/block-ids.js";
import { SEED } from "../src/workspace/index.js";

import { ANA, api, errorCode, OLIVER, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

type Comment = {
  id: string;
  blockId: string;
  parentCommentId: string | null;
  depth: number;
  body: string;
  authorName: string;
  resolvedAt: string | null;
  mentions: { userId: string; displayName: string }[];
};
interface Notification {
  type: string;
  source: string;
  commentId: string | null;
  blockId: string | null;
  actorName: string;
  snippet: string | null;
  readAt: string | null;
}

const BLOCK = "6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b";
const OTHER_BLOCK = "7a2d3c4b-5e6f-4a71-9b8c-0d1e2f3a4b5c";
const path = `/workspaces/${SEED.product}/documents/${SEED.retro}/comments`;

const post = (token: string, body: Record<string, unknown>) => api<Comment>(h, token, "POST", path, body);
const content = `/workspaces/${SEED.product}/documents/${SEED.retro}/page-content`;

/** Saves the page's body as the editor does, its HTML beside its tree. */
async function savePage(html: string, json?: unknown): Promise<void> {
  const { revision, generation } = (await api<{ revision: number; generation: number }>(h, TOKENS.ana, "GET", content)).body;
  const payload = { format: "vindra.page.html", formatVersion: 1, documentId: SEED.retro, generation, schemaVersion: 1, html };
  const saved = await api(h, TOKENS.ana, "PUT", content, {
    baseRevision: revision,
    payload: json === undefined ? payload : { ...payload, json },
  });
  if (saved.status !== 200) throw new Error(`the page was not saved: ${saved.status}`);
}

// Comments anchor on blocks the page holds.
beforeEach(() => savePage(`<p data-block-id="${BLOCK}">Um</p><p data-block-id="${OTHER_BLOCK}">Dois</p>`));
const list = async (token: string = TOKENS.ana) => (await api<{ comments: Comment[] }>(h, token, "GET", path)).body.comments;
const inbox = async (token: string) =>
  (
    await api<{ notifications: Notification[]; unreadCount: number }>(
      h,
      token,
      "GET",
      `/workspaces/${SEED.product}/notifications?limit=50`,
    )
  ).body;
const fresh = async (token: string) =>
  (await inbox(token)).notifications.filter((n) => n.source === "comment" && n.readAt === null);

describe("comment threads", () => {
  it("nest replies down to depth 5, on the parent's block, and no deeper", async () => {
    let parent = (await post(TOKENS.ana, { blockId: BLOCK.toUpperCase(), body: "  Primeiro  " })).body;
    expect(parent).toMatchObject({ blockId: BLOCK, depth: 0, parentCommentId: null, body: "Primeiro" });
    for (let depth = 1; depth <= 5; depth += 1) {
      const reply = await post(TOKENS.oliver, { blockId: BLOCK, parentCommentId: parent.id, body: `Resposta ${depth}` });
      expect(reply.status).toBe(201);
      expect(reply.body.depth).toBe(depth);
      parent = reply.body;
    }
    const tooDeep = await post(TOKENS.ana, { blockId: BLOCK, parentCommentId: parent.id, body: "Mais uma" });
    expect([tooDeep.status, errorCode(tooDeep)]).toEqual([400, "INVALID_INPUT"]);
    expect((await list()).map((entry) => entry.depth)).toEqual([0, 1, 2, 3, 4, 5]);
  });

  it.each([
    { name: "a block id that is no UUID", body: () => ({ blockId: "intro", body: "Oi" }), status: 400 },
    { name: "a blank body", body: () => ({ blockId: BLOCK, body: "   " }), status: 400 },
    { name: "a body over 4000 characters", body: () => ({ blockId: BLOCK, body: "a".repeat(4001) }), status: 400 },
    {
      name: "a reply on another block",
      body: (root: string) => ({ blockId: OTHER_BLOCK, parentCommentId: root, body: "Oi" }),
      status: 400,
    },
    {
      name: "a parent that does not exist",
      body: () => ({ blockId: BLOCK, parentCommentId: OTHER_BLOCK, body: "Oi" }),
      status: 404,
    },
  ])("refuse $name", async ({ body, status }) => {
    const root = (await post(TOKENS.ana, { blockId: BLOCK, body: "Raiz" })).body.id;
    expect((await post(TOKENS.ana, body(root))).status).toBe(status);
    expect(await list()).toHaveLength(1);
  });

  it("are read by viewers, who may not write, resolve or delete", async () => {
    const root = (await post(TOKENS.ana, { blockId: BLOCK, body: "Raiz" })).body.id;
    expect((await list(TOKENS.lucia)).map((entry) => entry.body)).toEqual(["Raiz"]);
    expect((await post(TOKENS.lucia, { blockId: BLOCK, body: "Eu também" })).status).toBe(403);
    expect((await api(h, TOKENS.lucia, "PATCH", `${path}/${root}`, { resolved: true })).status).toBe(403);
    expect((await api(h, TOKENS.lucia, "DELETE", `${path}/${root}`)).status).toBe(403);
  });

  it("go with their replies and the notifications they raised when deleted", async () => {
    const root = (await post(TOKENS.oliver, { blockId: BLOCK, body: "Raiz" })).body.id;
    const reply = (await post(TOKENS.ana, { blockId: BLOCK, parentCommentId: root, body: "Resposta" })).body.id;
    await post(TOKENS.oliver, { blockId: BLOCK, parentCommentId: reply, body: "Tréplica" });
    const kept = (await post(TOKENS.ana, { blockId: OTHER_BLOCK, body: "Outra conversa" })).body.id;
    expect((await fresh(TOKENS.oliver)).map((n) => n.type)).toEqual(["reply"]);
    expect((await api(h, TOKENS.ana, "DELETE", `${path}/${reply}`)).status).toBe(204);
    expect((await list()).map((entry) => entry.id)).toEqual([root, kept]);
    expect(await fresh(TOKENS.ana)).toEqual([]);
    expect((await api(h, TOKENS.ana, "DELETE", `${path}/${reply}`)).status).toBe(404);
  });
});

describe("what a comment holds", () => {
  const paragraph = (blockId: string) => ({ type: "paragraph", attrs: { blockId }, content: [{ type: "text", text: "x" }] });
  const TREE_BLOCK = "1b2c3d4e-5f60-4a71-8b92-a3b4c5d6e7f8";
  const SHARED_BLOCK = "2c3d4e5f-6071-4b82-9ca3-b4c5d6e7f809";

  it("is anchored only on a block the page holds, in its stored tree or HTML", async () => {
    await savePage(`<p data-block-id="${BLOCK}">Um</p>`, { type: "doc", content: [paragraph(TREE_BLOCK)] });
    const unknown = await post(TOKENS.ana, { blockId: SHARED_BLOCK, body: "Onde?" });
    expect([unknown.status, errorCode(unknown)]).toEqual([400, "INVALID_INPUT"]);
    expect((unknown.body as unknown as { error: { message: string } }).error.message).toBe(
      "O bloco comentado não existe nesta página.",
    );
    expect((await post(TOKENS.ana, { blockId: TREE_BLOCK.toUpperCase(), body: "Na árvore" })).status).toBe(201);
    expect((await post(TOKENS.ana, { blockId: BLOCK, body: "No HTML" })).status).toBe(201);
    expect((await list()).map((entry) => entry.body)).toEqual(["Na árvore", "No HTML"]);
  });

  it("may be anchored on a block only the page's shared document holds yet, live or as last kept", () => {
    const doc = new Y.Doc();
    const block = new Y.XmlElement("paragraph");
    block.setAttribute("blockId", SHARED_BLOCK);
    const list = new Y.XmlElement("bulletList");
    list.insert(0, [block]);
    doc.getXmlFragment("body").insert(0, [list]);
    expect(pageHoldsBlock(SHARED_BLOCK, { live: doc })).toBe(true);
    expect(pageHoldsBlock(SHARED_BLOCK, { sharedState: Y.encodeStateAsUpdate(doc) })).toBe(true);
    expect(pageHoldsBlock(BLOCK, { live: doc, sharedState: Y.encodeStateAsUpdate(doc) })).toBe(false);
    expect(pageHoldsBlock(BLOCK, { sharedState: new Uint8Array([1, 2, 3]) })).toBe(false);
  });

  it("loses its NUL characters, and is refused when nothing else is left", async () => {
    const created = await post(TOKENS.ana, { blockId: BLOCK, body: "\u0000Oi\u0000 tudo \u202ebem\u0000" });
    expect(created.body.body).toBe("Oi tudo \u202ebem");
    expect((await post(TOKENS.ana, { blockId: BLOCK, body: " \u0000\u0000 " })).status).toBe(400);
    const edited = await api<Comment>(h, TOKENS.ana, "PATCH", `${path}/${created.body.id}`, { body: "No\u0000vo" });
    expect(edited.body.body).toBe("Novo");
  });
});

describe("mentions and notifications", () => {
  it("resolve mentions to current names and tell the people mentioned, never the author", async () => {
    const body = `Olhem isto @[Nome Antigo](${OLIVER.toUpperCase()}) e @[Eu](${ANA}) @[Ninguém](9d8c7b6a-5f4e-4d3c-8b2a-1f0e9d8c7b6a)`;
    const created = (await post(TOKENS.ana, { blockId: BLOCK, body })).body;
    expect(created.mentions).toEqual([
      { userId: OLIVER, displayName: "Oliver Bennett" },
      { userId: ANA, displayName: "Ana Souza" },
    ]);
    expect(created.body).toBe(body);
    const [mention] = await fresh(TOKENS.oliver);
    expect(mention).toMatchObject({ type: "mention", commentId: created.id, blockId: BLOCK, actorName: "Ana Souza" });
    expect(mention?.snippet).toBe("Olhem isto @Oliver Bennett e @Ana Souza @Ninguém");
    expect(await fresh(TOKENS.ana)).toEqual([]);
  });

  it("tell the parent's author of a reply and the thread's author of its resolution, once", async () => {
    const root = (await post(TOKENS.oliver, { blockId: BLOCK, body: "Raiz" })).body.id;
    await post(TOKENS.ana, { blockId: BLOCK, parentCommentId: root, body: "Resposta" });
    const resolve = (resolved: boolean) => api<Comment>(h, TOKENS.ana, "PATCH", `${path}/${root}`, { resolved });
    expect((await resolve(true)).body.resolvedAt).not.toBeNull();
    await resolve(true);
    expect((await fresh(TOKENS.oliver)).map((n) => n.type).sort()).toEqual(["reply", "resolved"]);
    expect((await resolve(false)).body.resolvedAt).toBeNull();
    const reply = (await list()).find((entry) => entry.parentCommentId === root)!;
    expect((await api(h, TOKENS.ana, "PATCH", `${path}/${reply.id}`, { resolved: true })).status).toBe(400);
  });

  it("are marked read one by one or all at once", async () => {
    await post(TOKENS.ana, { blockId: BLOCK, body: `@[O](${OLIVER})` });
    await post(TOKENS.ana, { blockId: OTHER_BLOCK, body: `@[O](${OLIVER}) de novo` });
    const before = await inbox(TOKENS.oliver);
    const [first] = before.notifications as (Notification & { id: string })[];
    const one = await api<{ unreadCount: number }>(h, TOKENS.oliver, "POST", `/workspaces/${SEED.product}/notifications/read`, {
      ids: [first!.id],
    });
    expect(one.body.unreadCount).toBe(before.unreadCount - 1);
    const all = await api<{ unreadCount: number }>(h, TOKENS.oliver, "POST", `/workspaces/${SEED.product}/notifications/read`, {
      all: true,
    });
    expect(all.body.unreadCount).toBe(0);
  });
});
