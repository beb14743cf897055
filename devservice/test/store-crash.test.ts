import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import Database from "better-sqlite3";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { SEED } from "../src/workspace/index.js";
import { Peer } from "./collaboration-peer.js";
import type { Harness } from "./helpers.js";
import { api, TOKENS, useTestTokens } from "./workspace-helpers.js";

/*
 * The service as `make run` starts it, in a process of its own that the test kills outright (SIGKILL) right
 * after answers arrive: whatever was answered must be there when it starts again on the same store.
 */

const MAIN = fileURLToPath(new URL("../src/main.ts", import.meta.url));
const WS = SEED.product;
const docs = `/workspaces/${WS}/documents`;

let folder: string;
let child: ChildProcess | null = null;

beforeEach(() => {
  folder = mkdtempSync(join(tmpdir(), "devservice-crash-"));
});

afterEach(async () => {
  await kill();
  rmSync(folder, { recursive: true, force: true });
});

async function start(): Promise<Harness> {
  const started = spawn(process.execPath, ["--import", "tsx", MAIN, "--port", "0", "--store", join(folder, "store.db")], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  child = started;
  const base = await new Promise<string>((resolve, reject) => {
    let output = "";
    started.stdout?.on("data", (chunk: Buffer) => {
      output += chunk.toString();
      const found = /listening on (http:\/\/\S+)/.exec(output);
      if (found?.[1] !== undefined) resolve(found[1]);
    });
    started.once("exit", (code) => reject(new Error(`the service ended (${code})`)));
  });
  const h: Harness = {
    service: { origin: base, port: 0, oidc: null as never, routes: () => [], close: async () => {} },
    base,
    issuer: `${base}/oidc`,
    advance: () => {},
  };
  await useTestTokens(h);
  return h;
}

/** Ends the service at once, as a crash or `kill -9` would. */
function kill(): Promise<void> {
  const running = child;
  child = null;
  if (running === null || running.exitCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    running.once("exit", () => resolve());
    running.kill("SIGKILL");
  });
}

const text = (doc: Y.Doc) => doc.getXmlFragment("body").toString();

describe("a service killed outright", { timeout: 60_000 }, () => {
  it("comes back with every write it answered: requests, page updates and board operations", async () => {
    const first = await start();

    // A shared page, seeded, then typed into one acknowledged update at a time.
    const page = await Peer.join(first, `${docs}/${SEED.retro}/collaboration-ticket`, TOKENS.ana);
    const doc = new Y.Doc();
    const typed: Uint8Array[] = [];
    doc.on("update", (update: Uint8Array) => typed.push(update));
    const body = doc.getXmlFragment("body");
    const sendNext = () => {
      const update = typed.shift();
      if (update !== undefined)
        page.send({ type: "page:update", updateId: crypto.randomUUID(), update: Buffer.from(update).toString("base64") });
    };
    body.insert(0, [new Y.XmlText("")]);
    sendNext();
    await page.next("page:ack");
    page.send({ type: "page:seed-complete" });
    await page.next("page:seed-complete");

    const board = await Peer.join(first, `${docs}/${SEED.architecture}/collaboration-ticket`, TOKENS.ana);
    const boardOps = (n: number) => [{ opId: `op_${n}`, type: "scene.background", background: `#00000${n % 10}` }];

    // The burst: workspaces created over HTTP all at once, keys typed and board operations sent, each on
    // the acknowledgement of the one before. The service dies on the 20th answered request.
    const answered: string[] = [];
    let acks = 0;
    let boardAcks = 0;
    const killed = new Promise<void>((resolve) => {
      const requests = Array.from({ length: 60 }, (_, n) =>
        api(first, TOKENS.ana, "POST", "/workspaces", { name: `Rajada ${n}` }).then(
          (answer) => {
            if (answer.status !== 201) return;
            answered.push(`Rajada ${n}`);
            if (answered.length === 20) void kill().then(resolve);
          },
          () => undefined,
        ),
      );
      void Promise.all(requests).then(() => resolve());
    });
    page.socket.on("message", (data) => {
      if ((JSON.parse(data.toString()) as { type: string }).type !== "page:ack") return;
      acks += 1;
      (body.get(0) as Y.XmlText).insert(0, "x");
      sendNext();
    });
    (body.get(0) as Y.XmlText).insert(0, "x");
    sendNext();
    board.socket.on("message", (data) => {
      const frame = JSON.parse(data.toString()) as { type: string; seq?: number };
      if (frame.type !== "board:ack") return;
      boardAcks = frame.seq ?? boardAcks;
      board.send({ type: "board:ops", messageId: crypto.randomUUID(), ops: boardOps(boardAcks + 1) });
    });
    board.send({ type: "board:ops", messageId: crypto.randomUUID(), ops: boardOps(1) });
    await killed;
    expect(answered.length).toBeGreaterThanOrEqual(20);

    const second = await start();
    const names = (await api<{ workspaces: { name: string }[] }>(second, TOKENS.ana, "GET", "/workspaces")).body.workspaces.map(
      (w) => w.name,
    );
    expect(names).toEqual(expect.arrayContaining(answered));

    // Every acknowledged key is in the shared page (it may hold one more it had not answered yet).
    const ticket = await api<{ page: { state: string } }>(
      second,
      TOKENS.ana,
      "POST",
      `${docs}/${SEED.retro}/collaboration-ticket`,
      {
        mode: "read",
        includePageState: true,
      },
    );
    const stored = new Y.Doc();
    Y.applyUpdate(stored, Buffer.from(ticket.body.page.state, "base64"));
    expect(acks).toBeGreaterThan(1);
    expect(text(stored).length).toBeGreaterThanOrEqual(acks);

    const content = await api<{ lastSeq: number }>(
      second,
      TOKENS.ana,
      "GET",
      `${docs}/${SEED.architecture}/content?includeSnapshot=false`,
    );
    expect(content.body.lastSeq).toBeGreaterThanOrEqual(boardAcks);
    expect(boardAcks).toBeGreaterThan(0);
  });

  it("acknowledges a write only once it is stored: one held back by another writer is refused, never answered and lost", async () => {
    const names = async (h: Harness) =>
      (await api<{ workspaces: { name: string }[] }>(h, TOKENS.ana, "GET", "/workspaces")).body.workspaces.map((w) => w.name);
    const first = await start();
    // Another connection holds the store's write lock, so the service's commit cannot finish while it does.
    const holder = new Database(join(folder, "store.db"));
    holder.exec("BEGIN IMMEDIATE");
    const held = await api(first, TOKENS.ana, "POST", "/workspaces", { name: "Retida" });
    await kill();
    holder.exec("ROLLBACK");
    holder.close();

    const second = await start();
    expect({ status: held.status, stored: (await names(second)).includes("Retida") }).toEqual({ status: 503, stored: false });
    const written = await api(second, TOKENS.ana, "POST", "/workspaces", { name: "Guardada" });
    await kill();
    expect(written.status).toBe(201);
    expect(await names(await start())).toContain("Guardada");
  });
});
