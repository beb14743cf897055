import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import Database from "better-sqlite3";
import { encodeOps } from "@vindra/board";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { createSigningKey, exportSigningKey } from "../src/oidc/keys.js";
import { BACKLOG, SEED } from "../src/workspace/index.js";
import { Peer } from "./collaboration-peer.js";
import {
  CLIENT_ID,
  getJson,
  RESOURCE,
  SCOPE,
  refreshPairs,
  signedInTokens,
  startService,
  tokenRequest,
  type Harness,
  type TokenAnswer,
} from "./helpers.js";
import { ANA, api, TOKENS, useTestTokens } from "./workspace-helpers.js";

let folder: string;
let storeFile: string;
let warnings: string[];
let running: Harness | null;

beforeEach(() => {
  folder = mkdtempSync(join(tmpdir(), "devservice-store-"));
  storeFile = join(folder, "data", "store.db");
  warnings = [];
  running = null;
});

afterEach(async () => {
  await running?.service.close();
  rmSync(folder, { recursive: true, force: true });
});

/** One run of the service on the store; the previous run is closed first, as `make run` does. */
async function run(): Promise<Harness> {
  await stop();
  running = await startService({ storeFile, warn: (text) => warnings.push(text) });
  await useTestTokens(running);
  return running;
}

async function stop(): Promise<void> {
  await running?.service.close();
  running = null;
}

const WS = SEED.product;
const docs = `/workspaces/${WS}/documents`;
const PNG = Buffer.from("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489", "hex");

const workspaceNames = async (h: Harness): Promise<string[]> =>
  (await api<{ workspaces: { name: string }[] }>(h, TOKENS.ana, "GET", "/workspaces")).body.workspaces.map((w) => w.name);

const keyIdOf = (idToken: string): unknown =>
  (JSON.parse(Buffer.from(idToken.split(".")[0] ?? "", "base64url").toString()) as { kid?: unknown }).kid;

const pagePayload = (documentId: string, html: string) => ({
  format: "vindra.page.html",
  formatVersion: 1,
  documentId,
  generation: 1,
  schemaVersion: 1,
  html,
});

async function upload(h: Harness): Promise<string> {
  const sha = createHash("sha256").update(PNG).digest("hex");
  const intent = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${WS}/assets/intent`, {
    mime: "image/png",
    size: PNG.length,
    checksumSha256: sha,
    documentId: SEED.roadmap,
  });
  const put = await fetch(`${h.base}/api/workspaces/${WS}/assets/${intent.body.id}/content`, {
    method: "PUT",
    headers: { authorization: `Bearer ${TOKENS.ana}`, "content-type": "image/png" },
    body: PNG,
  });
  expect(put.status).toBe(200);
  return intent.body.id;
}

/** A shared page seeded with `text` by Ana over the room, every update acknowledged. */
async function sharedPage(h: Harness, text: string): Promise<void> {
  const ana = await Peer.join(h, `${docs}/${SEED.retro}/collaboration-ticket`, TOKENS.ana);
  const doc = new Y.Doc();
  doc.getXmlFragment("body").insert(0, [new Y.XmlText(text)]);
  const updateId = crypto.randomUUID();
  ana.send({ type: "page:update", updateId, update: Buffer.from(Y.encodeStateAsUpdate(doc)).toString("base64") });
  await ana.next("page:ack");
  ana.send({ type: "page:seed-complete" });
  await ana.next("page:seed-complete");
  ana.close();
}

async function sharedText(h: Harness): Promise<string> {
  const ticket = await api<{ page: { state: string | null } }>(
    h,
    TOKENS.ana,
    "POST",
    `${docs}/${SEED.retro}/collaboration-ticket`,
    {
      mode: "read",
      includePageState: true,
    },
  );
  const doc = new Y.Doc();
  if (ticket.body.page.state !== null) Y.applyUpdate(doc, Buffer.from(ticket.body.page.state, "base64"));
  return doc.getXmlFragment("body").toString();
}

// Each run starts a whole service (a new key pair included): slower than most cases here.
describe("a service with a store", { timeout: 30_000 }, () => {
  it("reads in the next run what was written in this one: pages, boards, assets, collections, rooms, sessions", async () => {
    const first = await run();
    expect((await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Guardado" })).status).toBe(201);
    const before = await api<{ revision: number }>(first, TOKENS.ana, "GET", `${docs}/${SEED.roadmap}/page-content`);
    const saved = await api<{ revision: number }>(first, TOKENS.ana, "PUT", `${docs}/${SEED.roadmap}/page-content`, {
      baseRevision: before.body.revision,
      payload: pagePayload(SEED.roadmap, "<p>guardado</p>"),
    });
    expect(saved.status).toBe(200);
    const ops = [{ opId: "op_1", type: "scene.background", background: "#000001" }] as const;
    const batchId = "00000000-0000-4000-8000-000000000001";
    const batch = await api(first, TOKENS.ana, "POST", `${docs}/${SEED.architecture}/content/ops`, {
      batchId,
      baseSeq: 0,
      payload: encodeOps({ documentId: SEED.architecture, generation: 1, baseSeq: 0, ops: [...ops] }),
    });
    expect(batch.status).toBe(201);
    const asset = await upload(first);
    // A board left for a checkpoint: its first generation is kept in the store.
    const checkpointed = await api<{ id: string }>(first, TOKENS.ana, "POST", docs, { kind: "board", title: "Marcos" });
    const marked = `${docs}/${checkpointed.body.id}`;
    const mark = encodeOps({ documentId: checkpointed.body.id, generation: 1, baseSeq: 0, ops: [...ops] });
    expect((await api(first, TOKENS.ana, "POST", `${marked}/content/ops`, { batchId, baseSeq: 0, payload: mark })).status).toBe(
      201,
    );
    expect((await api(first, TOKENS.ana, "POST", `${marked}/checkpoints`)).status).toBe(201);
    const collection = await api<{ id: string }>(first, TOKENS.ana, "POST", `/workspaces/${WS}/collections`, {
      title: "Tarefas",
    });
    expect(collection.status).toBe(201);
    const backlog = `/workspaces/${WS}/collections/${SEED.backlog}/records`;
    const key = { "idempotency-key": "5d3c1b2a-0f9e-4d8c-b7a6-958473625140" };
    const record = await api<{ id: string }>(first, TOKENS.ana, "POST", backlog, { title: "Guardado" }, key);
    expect(record.status).toBe(201);
    const comments = `${docs}/${SEED.retro}/comments`;
    // On the block of the seeded retrospective.
    await api(first, TOKENS.ana, "POST", comments, { blockId: "d89e09fc-5963-46b7-8320-3d2aea5bfa5e", body: "Guardado" });
    await sharedPage(first, "partilhado");
    const tokens = await signedInTokens(first);
    const keys = await getJson<{ keys: { kid: string }[] }>(`${first.issuer}/jwks`);

    const second = await run();
    expect(await workspaceNames(second)).toContain("Guardado");
    const page = await api<{ revision: number; html: string }>(second, TOKENS.ana, "GET", `${docs}/${SEED.roadmap}/page-content`);
    expect(page.body).toMatchObject({ revision: saved.body.revision, html: "<p>guardado</p>" });
    const board = await api<{ lastSeq: number; ops: { batchId: string }[] }>(
      second,
      TOKENS.ana,
      "GET",
      `${docs}/${SEED.architecture}/content?includeSnapshot=false`,
    );
    expect(board.body.lastSeq).toBe(1);
    expect(board.body.ops.map((entry) => entry.batchId)).toEqual([batchId]);
    const left = await api<{ ops: { data: string }[] }>(second, TOKENS.ana, "GET", `${marked}/checkpoints/1/content`);
    expect(left.body.ops.map((entry) => entry.data)).toEqual([mark.data]);
    const bytes = await fetch(`${second.base}/api/workspaces/${WS}/assets/${asset}/content`, {
      headers: { authorization: `Bearer ${TOKENS.ana}` },
    });
    expect(Buffer.from(await bytes.arrayBuffer())).toEqual(PNG);
    const listed = await api<{ documents: { id: string; title: string }[] }>(second, TOKENS.ana, "GET", docs);
    expect(listed.body.documents.find((d) => d.id === collection.body.id)?.title).toBe("Tarefas");
    const views = await api<{ views: { name: string }[] }>(
      second,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/collections/${collection.body.id}`,
    );
    expect(views.body.views.map((view) => view.name)).toEqual(["Tabela"]);
    // A repetition after the restart is still recognised, and the record was kept once.
    expect((await api<{ id: string }>(second, TOKENS.ana, "POST", backlog, { title: "Guardado" }, key)).body.id).toBe(
      record.body.id,
    );
    const records = await api<{ records: { title: string }[] }>(second, TOKENS.ana, "GET", `${backlog}?q=Guardado`);
    expect(records.body.records.map((entry) => entry.title)).toEqual(["Guardado"]);
    const kept = await api<{ comments: { body: string }[] }>(second, TOKENS.ana, "GET", comments);
    expect(kept.body.comments.map((entry) => entry.body)).toEqual(["Guardado"]);
    expect(await sharedText(second)).toBe("partilhado");

    // The stored refresh token still answers, signed with the same key, and rotates as before.
    const refreshed = await tokenRequest(second, refreshPairs(tokens.refresh_token ?? ""));
    expect(refreshed.status).toBe(200);
    const answer = (await refreshed.json()) as TokenAnswer;
    expect(await getJson(`${second.issuer}/jwks`)).toEqual(keys);
    expect(keyIdOf(answer.id_token)).toBe(keyIdOf(tokens.id_token));

    const third = await run();
    expect((await tokenRequest(third, refreshPairs(tokens.refresh_token ?? ""))).status).toBe(400);
    expect((await tokenRequest(third, refreshPairs(answer.refresh_token ?? ""))).status).toBe(200);
    expect(warnings).toEqual([]);
  });

  it("keeps the store to its owner, and no refresh token in it", async () => {
    const h = await run();
    const tokens = await signedInTokens(h);
    await stop();
    const files = readdirSync(join(folder, "data"));
    expect(files).toContain("store.db");
    for (const name of files) {
      const file = join(folder, "data", name);
      expect(statSync(file).mode & 0o777).toBe(0o600);
      expect(readFileSync(file).includes(tokens.refresh_token ?? "")).toBe(false);
    }
  });

  it("answers a write it could not store with an error, undoes it, and goes on", async () => {
    const h = await run();
    // Another connection makes the store refuse new workspaces, as a full disk would.
    const other = new Database(storeFile);
    other.exec(`CREATE TRIGGER refuse BEFORE INSERT ON records_workspaces BEGIN SELECT RAISE(ABORT, 'disk full'); END`);
    const refused = await api<{ error: { code: string } }>(h, TOKENS.ana, "POST", "/workspaces", { name: "Perdido" });
    expect(refused.status).toBe(503);
    expect(refused.body.error.code).toBe("INTERNAL");
    expect(warnings.join("\n")).toContain("disk full");
    expect(await workspaceNames(h)).not.toContain("Perdido");

    other.exec("DROP TRIGGER refuse");
    other.close();
    expect((await api(h, TOKENS.ana, "POST", "/workspaces", { name: "Depois" })).status).toBe(201);
    expect(await workspaceNames(await run())).toEqual(expect.arrayContaining(["Depois"]));
    expect(await workspaceNames(running!)).not.toContain("Perdido");
  });
  it("closes a shared page's room whose update it could not store, and takes the update again after", async () => {
    const h = await run();
    const ticket = `${docs}/${SEED.retro}/collaboration-ticket`;
    await sharedPage(h, "a");
    const other = new Database(storeFile);
    other.exec(`CREATE TRIGGER refuse BEFORE INSERT ON records_shared_page_updates BEGIN SELECT RAISE(ABORT, 'disk full'); END`);
    const ana = await Peer.join(h, ticket, TOKENS.ana);
    const doc = new Y.Doc();
    Y.applyUpdate(
      doc,
      Buffer.from(
        (await api<{ page: { state: string } }>(h, TOKENS.ana, "POST", ticket, { mode: "read", includePageState: true })).body
          .page.state,
        "base64",
      ),
    );
    const before = Y.encodeStateVector(doc);
    (doc.getXmlFragment("body").get(0) as Y.XmlText).insert(1, "b");
    const update = Buffer.from(Y.encodeStateAsUpdate(doc, before)).toString("base64");
    ana.send({ type: "page:update", updateId: crypto.randomUUID(), update });
    expect(await ana.next("error")).toMatchObject({ code: "INTERNAL", fatal: false });
    await expect.poll(() => ana.closed?.code, { timeout: 10_000 }).toBe(1011);
    expect(ana.frames.some((frame) => frame.type === "page:ack")).toBe(false);
    expect(await sharedText(h)).toBe("a");

    other.exec("DROP TRIGGER refuse");
    other.close();
    const again = await Peer.join(h, ticket, TOKENS.ana);
    again.send({ type: "page:update", updateId: crypto.randomUUID(), update });
    await again.next("page:ack");
    again.close();
    expect(await sharedText(await run())).toBe("ab");
  });
});

describe("a store that cannot be read", { timeout: 30_000 }, () => {
  it.each([
    { name: "another program's file", damage: () => writeFileSync(storeFile, '{"hello":"world"}') },
    {
      name: "a cut-off database",
      damage: () => writeFileSync(storeFile, readFileSync(storeFile).subarray(0, 5_000)),
    },
    {
      name: "a database whose index page was overwritten after a clean close",
      damage: () => {
        // Reads by row never touch the index, so only the integrity check finds the damage.
        const db = new Database(storeFile);
        const pageSize = db.pragma("page_size", { simple: true }) as number;
        const { rootpage } = db
          .prepare<[], { rootpage: number }>(
            "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_records_workspaces_1'",
          )
          .get()!;
        db.close();
        const bytes = readFileSync(storeFile);
        bytes.fill(0xa5, (rootpage - 1) * pageSize, rootpage * pageSize);
        writeFileSync(storeFile, bytes);
      },
    },
  ])("sets $name aside with a warning and starts afresh", async ({ damage }) => {
    const first = await run();
    await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Antes do dano" });
    await stop();
    damage();
    const damaged = readFileSync(storeFile);

    const h = await run();
    expect(warnings).toHaveLength(1);
    const aside = readdirSync(join(folder, "data")).filter(
      (name) => name.startsWith("store.db.damaged-") && !/-(wal|shm)$/.test(name),
    );
    expect(aside).toHaveLength(1);
    expect(readFileSync(join(folder, "data", aside[0] ?? ""))).toEqual(damaged);
    expect(warnings[0]).toContain(`set aside as ${join(folder, "data", aside[0] ?? "")}`);
    // The seeded data, and a store that works again from here.
    const names = await workspaceNames(h);
    expect(names).toContain("Produto Vindra");
    expect(names).not.toContain("Antes do dano");
    await api(h, TOKENS.ana, "POST", "/workspaces", { name: "Depois" });
    expect(await workspaceNames(await run())).toContain("Depois");
    expect(warnings).toHaveLength(1);
  });
});

describe("a stored row its kind refuses", { timeout: 30_000 }, () => {
  const rewrite = (table: string, key: string, change: (value: Record<string, unknown>) => unknown) => {
    const db = new Database(storeFile);
    const row = db.prepare<[string], { value: string }>(`SELECT value FROM ${table} WHERE key = ?`).get(key)!;
    db.prepare(`UPDATE ${table} SET value = ? WHERE key = ?`).run(JSON.stringify(change(JSON.parse(row.value))), key);
    db.close();
  };

  it("is set aside alone, where its owner can get it back; every other row stays", async () => {
    const first = await run();
    await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Antes do dano" });
    await stop();
    // A number past the limit in a record (as an import once let in), a document without its title, a key that is no key.
    rewrite("records_collection_records", BACKLOG.editor, (record) => ({
      ...record,
      properties: { ...(record.properties as object), [BACKLOG.estimate]: { value: 4111111111111111, revision: 1 } },
    }));
    rewrite("records_documents", SEED.roadmap, ({ title: _title, ...rest }) => rest);
    rewrite("records_oidc_keys", "signing", () => "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");

    const h = await run();
    const files = readdirSync(join(folder, "data"));
    expect(files.filter((name) => name.includes(".damaged-"))).toEqual([]);
    const asideName = files.find((name) => name.startsWith("store.db.rows-aside-"));
    const aside = join(folder, "data", asideName ?? "");
    expect(statSync(aside).mode & 0o777).toBe(0o600);
    const kept = JSON.parse(readFileSync(aside, "utf8")) as { rows: { table: string; key: string; value: string }[] };
    expect(kept.rows.map((row) => [row.table, row.key])).toEqual(
      expect.arrayContaining([
        ["records_collection_records", BACKLOG.editor],
        ["records_documents", SEED.roadmap],
        ["records_oidc_keys", "signing"],
      ]),
    );
    expect(JSON.parse(kept.rows.find((row) => row.key === BACKLOG.editor)!.value).properties[BACKLOG.estimate].value).toBe(
      4111111111111111,
    );
    expect(warnings).toHaveLength(3);
    for (const warning of warnings) expect(warning).toContain(aside);

    expect(await workspaceNames(h)).toContain("Antes do dano");
    const page = await api<{ records: { id: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/collections/${SEED.backlog}/records?limit=100`,
    );
    expect(page.status).toBe(200);
    expect(page.body.records.map((record) => record.id)).not.toContain(BACKLOG.editor);
    expect(page.body.records.length).toBeGreaterThan(0);
    // The collection's readers are told that a record of it was kept aside, at this start and the next ones.
    const setAside = async (service: Harness) =>
      (await api<{ recordsSetAside: number }>(service, TOKENS.ana, "GET", `/workspaces/${WS}/collections/${SEED.backlog}`)).body
        .recordsSetAside;
    expect(await setAside(h)).toBe(1);
    // A new signing key stands in for the one set aside: signing in works, and goes on working after a restart.
    const tokens = await signedInTokens(h);
    const again = await run();
    expect((await tokenRequest(again, refreshPairs(tokens.refresh_token ?? ""))).status).toBe(200);
    expect(await setAside(again)).toBe(1);
    expect(warnings).toHaveLength(3);
  });
});

describe("a JSON store of the earlier format beside a new database", { timeout: 30_000 }, () => {
  const legacyFile = () => join(folder, "data", "store.json");
  const WORKSPACE = "7a000000-0000-4000-8000-000000000001";
  const PAGE = "7a000000-0000-4000-8000-000000000002";
  const at = "2025-01-01T00:00:00.000Z";

  function legacyStore(refreshDigest: string): unknown {
    const page = { schemaVersion: 1, html: "<p>de antes</p>", json: null };
    return {
      format: "vindra-devservice-store",
      version: 1,
      savedAt: at,
      parts: {
        oidc: {
          signingKey: exportSigningKey(createSigningKey()),
          refreshTokens: [
            {
              digest: refreshDigest,
              grant: { clientId: CLIENT_ID, sub: ANA, scopes: SCOPE.split(" "), resource: RESOURCE, authTime: 1 },
            },
          ],
        },
        workspace: {
          workspaces: [{ id: WORKSPACE, name: "Importado", kind: "team", createdAt: at, updatedAt: at }],
          memberships: [{ workspaceId: WORKSPACE, userId: ANA, role: "owner", status: "active", createdAt: at }],
          documents: [
            {
              id: PAGE,
              workspaceId: WORKSPACE,
              kind: "page",
              title: "Antiga",
              icon: null,
              pageWidth: "standard",
              parentId: null,
              sortKey: 1024,
              visibility: "workspace",
              aclVersion: 1,
              contentSchemaVersion: 1,
              generation: 1,
              version: 1,
              createdBy: ANA,
              createdAt: at,
              updatedAt: at,
              deletedAt: null,
            },
          ],
          pages: [[PAGE, { ...page, revision: 1, updatedAt: at, updatedBy: ANA }]],
          pageVersions: [
            {
              ...page,
              id: "7a000000-0000-4000-8000-000000000003",
              documentId: PAGE,
              revision: 1,
              generation: 1,
              createdAt: at,
              createdBy: ANA,
            },
          ],
          boards: [],
          notifications: [],
          preferences: [],
          feedback: [],
          workspaceInvites: [],
          documentInvites: [],
          aclEvents: [],
          publications: [],
          assets: [
            {
              id: "7a000000-0000-4000-8000-000000000004",
              workspaceId: WORKSPACE,
              documentId: PAGE,
              mime: "image/png",
              size: PNG.length,
              checksum: null,
              status: "ready",
              createdBy: ANA,
              createdAt: at,
              content: PNG.toString("base64"),
            },
          ],
        },
      },
    };
  }

  it("is imported once and set aside", async () => {
    const refreshToken = "refresh-token-of-before";
    const digest = createHash("sha256").update(refreshToken).digest("base64url");
    mkdirSync(join(folder, "data"));
    writeFileSync(legacyFile(), JSON.stringify(legacyStore(digest)));

    const h = await run();
    expect(await workspaceNames(h)).toContain("Importado");
    const page = await api<{ html: string; revision: number }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WORKSPACE}/documents/${PAGE}/page-content`,
    );
    expect(page.body).toMatchObject({ html: "<p>de antes</p>", revision: 1 });
    const image = await fetch(`${h.base}/api/workspaces/${WORKSPACE}/assets/7a000000-0000-4000-8000-000000000004/content`, {
      headers: { authorization: `Bearer ${TOKENS.ana}` },
    });
    expect(Buffer.from(await image.arrayBuffer())).toEqual(PNG);
    expect((await tokenRequest(h, refreshPairs(refreshToken))).status).toBe(200);
    const files = readdirSync(join(folder, "data"));
    expect(files.filter((name) => name.startsWith("store.json.imported-"))).toHaveLength(1);
    expect(files).not.toContain("store.json");

    // A later store.json beside a database that holds data is left alone.
    writeFileSync(legacyFile(), "{}");
    await api(h, TOKENS.ana, "PATCH", `/workspaces/${WORKSPACE}`, { name: "Importado e mudado" });
    expect(await workspaceNames(await run())).toContain("Importado e mudado");
    expect(readFileSync(legacyFile(), "utf8")).toBe("{}");
    expect(warnings).toEqual([]);
  });

  it("sets aside one it cannot read, with a warning, and starts from the seed", async () => {
    mkdirSync(join(folder, "data"));
    writeFileSync(legacyFile(), '{"format":"vindra-devservice-store","version":1,"parts":{"works');
    const h = await run();
    expect(await workspaceNames(h)).toContain("Produto Vindra");
    expect(warnings).toHaveLength(1);
    expect(readdirSync(join(folder, "data")).filter((name) => name.startsWith("store.json.damaged-"))).toHaveLength(1);
  });
});
