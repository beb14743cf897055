import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";

import { api, errorCode, TOKENS, type Doc, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const docs = async (token: string = TOKENS.ana, query = "") =>
  (await api<{ documents: Doc[] }>(h, token, "GET", `/workspaces/${WS}/documents${query}`)).body.documents;
const find = async (id: string) => (await docs(TOKENS.ana, "?includeDeleted=true")).find((d) => d.id === id)!;
const create = async (title: string, parentId: string | null = null) =>
  (await api<Doc>(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents`, { title, kind: "page", parentId })).body;

describe("authentication", () => {
  it.each([
    { name: "no token", token: null, status: 401 },
    { name: "unknown token", token: "nobody", status: 401 },
    { name: "test token", token: TOKENS.ana, status: 200 },
  ])("$name → $status", async ({ token, status }) => {
    const answer = await api(h, token, "GET", "/workspaces");
    expect(answer.status).toBe(status);
    if (status === 401) expect(errorCode(answer)).toBe("UNAUTHENTICATED");
    expect(answer.headers.get("x-request-id")).toMatch(/^[0-9a-f-]{36}$/);
  });

  it("takes the identity provider's live access tokens", async () => {
    const { signedInTokens } = await import("./helpers.js");
    const tokens = await signedInTokens(h);
    const answer = await api<{ workspaces: { name: string; role: string }[] }>(h, tokens.access_token, "GET", "/workspaces");
    expect(answer.body.workspaces.map((w) => [w.name, w.role])).toEqual([
      ["Produto Vindra", "owner"],
      ["Espaço de Ana", "owner"],
      ["Marketing", "editor"],
    ]);
  });

  it("hides workspaces the caller does not belong to", async () => {
    const answer = await api(h, TOKENS.lucia, "GET", `/workspaces/${SEED.personal}/documents`);
    expect([answer.status, errorCode(answer)]).toEqual([404, "NOT_FOUND"]);
  });
});

describe("documents", () => {
  it("lists by sort key, restricted ones only for their creator and owners, trash only on request", async () => {
    const titles = (list: Doc[]) => list.map((d) => d.title);
    expect(titles(await docs(TOKENS.oliver))).not.toContain("Notas pessoais");
    expect(titles(await docs(TOKENS.ana))).toContain("Notas pessoais");
    expect(titles(await docs(TOKENS.ana))).not.toContain("Rascunho antigo");
    expect(titles(await docs(TOKENS.ana, "?includeDeleted=true"))).toContain("Rascunho antigo");
    const keys = (await docs()).map((d) => d.sortKey);
    expect(keys).toEqual([...keys].sort((a, b) => a - b));
  });

  it("creates children 1024 after the last live sibling, with the parent's visibility", async () => {
    const first = await create("Primeira", SEED.retro);
    const second = await create("Segunda", SEED.retro);
    expect([first.sortKey, second.sortKey, first.visibility]).toEqual([1024, 2048, "workspace"]);
  });

  it.each([
    {
      name: "a stale version",
      change: (d: Doc) => ({ title: "X", version: d.version + 1 }),
      status: 409,
      code: "VERSION_CONFLICT",
    },
    { name: "only the version", change: (d: Doc) => ({ version: d.version }), status: 400, code: "INVALID_INPUT" },
    {
      name: "both references",
      change: (d: Doc) => ({ beforeId: SEED.launch, afterId: SEED.launch, version: d.version }),
      status: 400,
      code: "INVALID_INPUT",
    },
    {
      name: "clearShares without restricted",
      change: (d: Doc) => ({ visibility: "workspace", clearShares: true, version: d.version }),
      status: 400,
      code: "INVALID_INPUT",
    },
    {
      name: "a reference under another parent",
      change: (d: Doc) => ({ afterId: SEED.architecture, version: d.version }),
      status: 400,
      code: "INVALID_ORDER",
    },
    {
      name: "an unknown parent",
      change: (d: Doc) => ({ parentId: "0e7f5c1a-3b2d-4c8e-9f6a-1d2b3c4d5e6f", version: d.version }),
      status: 400,
      code: "INVALID_PARENT",
    },
    {
      name: "a parent in the trash",
      change: (d: Doc) => ({ parentId: SEED.oldDraft, version: d.version }),
      status: 409,
      code: "PARENT_DELETED",
    },
    { name: "under itself", change: (d: Doc) => ({ parentId: d.id, version: d.version }), status: 409, code: "CYCLE" },
  ])("refuses an update with $name", async ({ change, status, code }) => {
    const retro = await find(SEED.retro);
    const roadmap = await find(SEED.roadmap);
    const target = code === "CYCLE" ? roadmap : retro;
    const answer = await api(h, TOKENS.ana, "PATCH", `/workspaces/${WS}/documents/${target.id}`, change(target));
    expect([answer.status, errorCode(answer)]).toEqual([status, code]);
    expect((await find(target.id)).version).toBe(target.version);
  });

  it("refuses a move under a descendant", async () => {
    const roadmap = await find(SEED.roadmap);
    const answer = await api(h, TOKENS.ana, "PATCH", `/workspaces/${WS}/documents/${SEED.roadmap}`, {
      parentId: SEED.launch,
      version: roadmap.version,
    });
    expect(errorCode(answer)).toBe("CYCLE");
  });

  it("reorders into the gap, renumbering the siblings when it is too small", async () => {
    const children = async () => (await docs()).filter((d) => d.parentId === SEED.roadmap);
    const retro = await find(SEED.retro);
    const moved = await api<Doc>(h, TOKENS.ana, "PATCH", `/workspaces/${WS}/documents/${SEED.retro}`, {
      beforeId: SEED.launch,
      version: retro.version,
    });
    expect([moved.status, moved.body.sortKey, moved.body.version]).toEqual([200, 0, retro.version + 1]);
    // Each insert right after "retro" halves the gap; after 30 halvings it is below 0.000001.
    let last = "";
    for (let i = 0; i < 32; i++) {
      const extra = await create(`Extra ${i}`, SEED.roadmap);
      const answer = await api<Doc>(h, TOKENS.ana, "PATCH", `/workspaces/${WS}/documents/${extra.id}`, {
        afterId: SEED.retro,
        version: extra.version,
      });
      expect(answer.status).toBe(200);
      last = extra.id;
    }
    const after = await children();
    expect([after[0]?.id, after[1]?.id, after[after.length - 1]?.id]).toEqual([SEED.retro, last, SEED.launch]);
    expect(new Set(after.map((d) => d.sortKey)).size).toBe(after.length);
    expect((await find(SEED.launch)).sortKey).toBeGreaterThan(1024);
    expect((await find(SEED.retro)).version).toBe(moved.body.version);
  });

  it("moves into the trash, refuses a parent with children, restores and empties", async () => {
    const roadmap = await find(SEED.roadmap);
    const blocked = await api(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/${SEED.roadmap}?version=${roadmap.version}`);
    expect(errorCode(blocked)).toBe("HAS_CHILDREN");

    const retro = await find(SEED.retro);
    const stale = await api(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/${SEED.retro}?version=${retro.version + 1}`);
    expect(errorCode(stale)).toBe("VERSION_CONFLICT");
    const trashed = await api<Doc>(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/${SEED.retro}?version=${retro.version}`);
    expect(trashed.body.deletedAt).not.toBeNull();

    const restoreStale = await api(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents/${SEED.retro}/restore`, {
      version: retro.version,
    });
    expect(errorCode(restoreStale)).toBe("VERSION_CONFLICT");
    const restored = await api<Doc>(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents/${SEED.retro}/restore`, {
      version: trashed.body.version,
    });
    expect([restored.body.deletedAt, restored.body.parentId]).toEqual([null, SEED.roadmap]);

    const editor = await api(h, TOKENS.oliver, "DELETE", `/workspaces/${WS}/documents/trash`);
    expect(errorCode(editor)).toBe("FORBIDDEN");
    const expired = await api(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/trash/expired`);
    expect(expired.body).toEqual({ deleted: 1 });
    const emptied = await api(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/trash`);
    expect(emptied.body).toEqual({ deleted: 1 });
    expect((await docs(TOKENS.ana, "?includeDeleted=true")).filter((d) => d.deletedAt !== null)).toEqual([]);
  });

  it("restores at the root a document whose parent is in the trash", async () => {
    const child = await create("Filho", SEED.architecture);
    const gone = await api<Doc>(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/${child.id}?version=1`);
    const parent = await find(SEED.architecture);
    await api(h, TOKENS.ana, "DELETE", `/workspaces/${WS}/documents/${SEED.architecture}?version=${parent.version}`);
    const restored = await api<Doc>(h, TOKENS.ana, "POST", `/workspaces/${WS}/documents/${child.id}/restore`, {
      version: gone.body.version,
    });
    expect(restored.body.parentId).toBeNull();
  });

  it("duplicates last among the siblings with the copy title and content", async () => {
    const copy = await api<Doc>(h, TOKENS.oliver, "POST", `/workspaces/${WS}/documents/${SEED.launch}/duplicate`, {});
    expect(copy.body.title).toBe("Lançamento do editor (cópia)");
    const siblings = (await docs()).filter((d) => d.parentId === SEED.roadmap);
    expect(siblings[siblings.length - 1]?.id).toBe(copy.body.id);
    const content = await api<{ html: string; revision: number }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${WS}/documents/${copy.body.id}/page-content`,
    );
    expect(content.body.html).toContain("Plano de ação");
  });

  it("lets viewers read but not write", async () => {
    expect((await docs(TOKENS.lucia)).length).toBeGreaterThan(0);
    const answer = await api(h, TOKENS.lucia, "POST", `/workspaces/${WS}/documents`, { kind: "page" });
    expect(errorCode(answer)).toBe("FORBIDDEN");
  });
});

describe("members", () => {
  it.each([
    { name: "demoting the last owner", method: "PUT", user: "ana", body: { role: "editor" }, code: "LAST_OWNER" },
    { name: "removing the last owner", method: "DELETE", user: "ana", body: undefined, code: "LAST_OWNER" },
    { name: "an unknown member", method: "PUT", user: "none", body: { role: "viewer" }, code: "MEMBER_NOT_FOUND" },
  ])("refuses $name", async ({ method, user, body, code }) => {
    const ids: Record<string, string> = {
      ana: "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40",
      none: "9f1e2d3c-4b5a-4c6d-8e7f-0a1b2c3d4e5f",
    };
    const answer = await api(h, TOKENS.ana, method, `/workspaces/${WS}/members/${ids[user]}`, body);
    expect(errorCode(answer)).toBe(code);
  });

  it("refuses adding someone twice", async () => {
    const answer = await api(h, TOKENS.ana, "POST", `/workspaces/${WS}/members`, {
      userId: "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815",
      role: "viewer",
    });
    expect(errorCode(answer)).toBe("MEMBER_EXISTS");
  });
});

describe("page content", () => {
  const path = `/workspaces/${WS}/documents/${SEED.retro}/page-content`;
  const payload = (html: string) => ({
    format: "vindra.page.html",
    formatVersion: 1,
    documentId: SEED.retro,
    generation: 1,
    schemaVersion: 1,
    html,
  });

  it("saves on the current revision only, keeps every revision and restores one as a new revision", async () => {
    const current = (await api<{ revision: number }>(h, TOKENS.ana, "GET", path)).body.revision;
    const saved = await api<{ revision: number }>(h, TOKENS.ana, "PUT", path, {
      baseRevision: current,
      payload: payload("<p>Nova</p>"),
    });
    expect(saved.body.revision).toBe(current + 1);
    const stale = await api(h, TOKENS.ana, "PUT", path, { baseRevision: current, payload: payload("<p>Velha</p>") });
    expect([stale.status, errorCode(stale)]).toEqual([409, "PAGE_CONTENT_CONFLICT"]);

    const list = await api<{ currentRevision: number; versions: { id: string; revision: number }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `${path}/versions`,
    );
    expect(list.body.currentRevision).toBe(current + 1);
    const first = list.body.versions.find((v) => v.revision === 1)!;
    const staleRestore = await api(h, TOKENS.ana, "POST", `${path}/versions/${first.id}/restore`, { baseRevision: current });
    expect(errorCode(staleRestore)).toBe("PAGE_CONTENT_CONFLICT");
    const restored = await api<{ revision: number; html: string }>(
      h,
      TOKENS.ana,
      "POST",
      `${path}/versions/${first.id}/restore`,
      { baseRevision: current + 1 },
    );
    expect([restored.body.revision, restored.body.html]).toEqual([
      current + 2,
      '<p data-block-id="d89e09fc-5963-46b7-8320-3d2aea5bfa5e">O que funcionou, o que mudar e próximos passos.</p>',
    ]);
  });

  it("notifies people newly mentioned in a body, once", async () => {
    const mention = "@[Oliver Bennett](5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815)";
    for (let i = 0; i < 2; i++) {
      const current = (await api<{ revision: number }>(h, TOKENS.ana, "GET", path)).body.revision;
      await api(h, TOKENS.ana, "PUT", path, { baseRevision: current, payload: payload(`<p>Veja ${mention} ${i}</p>`) });
    }
    const inbox = await api<{ notifications: { source: string; actorName: string }[]; unreadCount: number }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${WS}/notifications?limit=50`,
    );
    expect(inbox.body.notifications.map((n) => [n.source, n.actorName])).toEqual([["page-body", "Ana Souza"]]);
    const read = await api(h, TOKENS.oliver, "POST", `/workspaces/${WS}/notifications/read`, { all: true });
    expect(read.body).toEqual({ unreadCount: 0 });
  });
});

describe("search, preferences and feedback", () => {
  it.each([
    { query: "q=roteiro", want: [["Roteiro 2025", "title"]] },
    { query: "q=acao", want: [["Lançamento do editor", "content"]] },
    { query: "q=o&kind=board", want: [["Quadro de arquitetura", "title"]] },
    { query: "q=notas", want: [["Notas pessoais", "title"]] },
  ])("$query", async ({ query, want }) => {
    const answer = await api<{ results: { document: { title: string }; match: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/search?${query}`,
    );
    expect(answer.body.results.map((r) => [r.document.title, r.match])).toEqual(want);
  });

  it("pages by offset", async () => {
    const page = (offset: number) =>
      api<{ results: unknown[]; hasMore: boolean }>(
        h,
        TOKENS.ana,
        "GET",
        `/workspaces/${WS}/search?q=e&limit=2&offset=${offset}`,
      );
    const [first, last] = [await page(0), await page(4)];
    expect([first.body.results.length, first.body.hasMore, last.body.hasMore]).toEqual([2, true, false]);
  });

  it("keeps the account language and takes feedback", async () => {
    expect((await api(h, TOKENS.ana, "GET", "/account/preferences")).body).toEqual({ locale: null });
    expect((await api(h, TOKENS.ana, "PATCH", "/account/preferences", { locale: "es" })).body).toEqual({ locale: "es" });
    expect((await api(h, TOKENS.ana, "GET", "/account/preferences")).body).toEqual({ locale: "es" });
    expect((await api(h, TOKENS.ana, "PATCH", "/account/preferences", { locale: "fr" })).status).toBe(400);
    expect((await api(h, TOKENS.ana, "POST", "/feedback", { kind: "bug", message: "  Falha ao salvar  " })).status).toBe(204);
    expect((await api(h, TOKENS.ana, "POST", "/feedback", { kind: "bug", message: "   " })).status).toBe(400);
  });
});
