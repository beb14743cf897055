// The development service's store: how long a page save, a board batch and a collection cell edit take to be
// answered by a service keeping its data in a store file, in a workspace holding 20 images of 5 MB, a 5,000-block
// page, a 10,000-element board and a 10,000-record collection, and in a workspace holding only the page, board
// and a 20-record collection written to (their ratio shows
// whether the cost grows with the workspace); and the longest stall of the service's event loop meanwhile. The
// floor is the full workspace again with the store in memory: what the service costs without a disk.
//
//   npx tsx e2e/bench/store-bench.ts
import { fork } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { fileURLToPath } from "node:url";
import { encodeOps } from "@vindra/board";
import { SEEDED_USERS } from "../../devservice/src/users.js";
import { boardJson } from "./board-engine-workload.js";
import { sampleStats, type SampleStats } from "./stats.js";

const ANSWER_TARGET_MS = 10;
const RATIO_TARGET = 1.5;
const LOOP_TARGET_MS = 20;
const RUNS = 60;
const WARMUP = 5;
const IMAGES = 20;
const IMAGE_BYTES = 5 * 1024 * 1024;

const ANA = SEEDED_USERS[0]!.sub;
const TOKEN = "store-bench-token";
const WS = "5b0e0000-0000-4000-8000-000000000001";
const SMALL_PAGE = "5b0e0000-0000-4000-8000-000000000011";
const LARGE_PAGE = "5b0e0000-0000-4000-8000-000000000012";
const SMALL_BOARD = "5b0e0000-0000-4000-8000-000000000021";
const LARGE_BOARD = "5b0e0000-0000-4000-8000-000000000022";
const COLLECTION = "5b0e0000-0000-4000-8000-000000000031";
const ESTIMATE_FIELD = "5b0e0000-0000-4000-8000-000000000041";
const NOTES_FIELD = "5b0e0000-0000-4000-8000-000000000042";
const EDITED_RECORD = "5b0e0000-0000-4000-8000-100000000000";

interface Child {
  origin: string;
  ask(type: string): Promise<{ maxMs: number } | undefined>;
  stop(): Promise<void>;
}

function startService(storeFile: string | null): Promise<Child> {
  const child = fork(fileURLToPath(new URL("./store-service.ts", import.meta.url)), storeFile === null ? [] : [storeFile], {
    execArgv: ["--import", "tsx"],
    stdio: ["ignore", "inherit", "inherit", "ipc"],
  });
  const next = () =>
    new Promise<{ type: string; origin?: string; maxMs?: number }>((resolve, reject) => {
      child.once("message", resolve);
      child.once("exit", (code) => reject(new Error(`the service ended (${code})`)));
    });
  return next().then(({ origin }) => ({
    origin: origin!,
    ask: async (type) => {
      const answer = type === "loop" ? next() : null;
      child.send({ type });
      const message = await answer;
      return message === null ? undefined : { maxMs: message.maxMs ?? 0 };
    },
    stop: () =>
      new Promise((resolve) => {
        child.once("exit", () => resolve());
        child.send({ type: "stop" });
      }),
  }));
}

/** One request on a connection of its own: a service stalled by its store may drop a kept-alive one. */
function call(
  origin: string,
  method: string,
  path: string,
  body?: unknown,
  type = "application/json",
  headers: Record<string, string> = {},
): Promise<unknown> {
  const bytes = body === undefined ? null : body instanceof Buffer ? body : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const request = httpRequest(`${origin}${path}`, {
      method,
      agent: false,
      headers: {
        authorization: `Bearer ${TOKEN}`,
        ...headers,
        ...(bytes === null ? {} : { "content-type": type, "content-length": bytes.length }),
      },
    });
    request.on("error", reject);
    request.on("response", (answer) => {
      const chunks: Buffer[] = [];
      answer.on("data", (chunk: Buffer) => chunks.push(chunk));
      answer.on("error", reject);
      answer.on("end", () => {
        const text = Buffer.concat(chunks).toString("utf8");
        const status = answer.statusCode ?? 0;
        if (status >= 400) reject(new Error(`${method} ${path} answered ${status}: ${text.slice(0, 300)}`));
        else resolve(text === "" ? null : (JSON.parse(text) as unknown));
      });
    });
    request.end(bytes ?? undefined);
  });
}

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa".split(" ");
function page(blocks: number): { html: string; json: unknown } {
  const texts = Array.from({ length: blocks }, (_, n) =>
    Array.from({ length: 14 }, (_, at) => WORDS[(n * 3 + at * 7) % WORDS.length]).join(" "),
  );
  return {
    html: texts.map((text) => `<p>${text}</p>`).join(""),
    json: { type: "doc", content: texts.map((text) => ({ type: "paragraph", content: [{ type: "text", text }] })) },
  };
}

function fixture(large: boolean): unknown {
  const document = (id: string, kind: string, title: string) => ({ id, workspaceId: WS, kind, title, createdBy: ANA });
  const revision = (blocks: number) => ({ ...page(blocks), by: ANA, daysAgo: 1 });
  return {
    workspaces: [{ id: WS, name: "Bancada" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [
      document(SMALL_PAGE, "page", "Página pequena"),
      document(SMALL_BOARD, "board", "Quadro pequeno"),
      document(COLLECTION, "collection", "Tarefas"),
      ...(large ? [document(LARGE_PAGE, "page", "Página grande"), document(LARGE_BOARD, "board", "Quadro grande")] : []),
    ],
    pages: [
      { documentId: SMALL_PAGE, revisions: [revision(20)] },
      ...(large ? [{ documentId: LARGE_PAGE, revisions: [revision(5_000)] }] : []),
    ],
    boards: [
      { documentId: SMALL_BOARD, scene: boardJson(20), by: ANA, daysAgo: 1 },
      ...(large ? [{ documentId: LARGE_BOARD, scene: boardJson(10_000), by: ANA, daysAgo: 1 }] : []),
    ],
    collections: [
      {
        documentId: COLLECTION,
        fields: [
          { id: ESTIMATE_FIELD, label: "Estimativa", kind: "number" },
          { id: NOTES_FIELD, label: "Notas", kind: "text" },
        ],
        records: Array.from({ length: large ? 10_000 : 20 }, (_, n) => ({
          id: `5b0e0000-0000-4000-8000-${(0x100000000000 + n).toString(16)}`,
          title: `Tarefa ${n + 1}`,
          cells: { [ESTIMATE_FIELD]: n % 13, [NOTES_FIELD]: WORDS.slice(0, 1 + (n % WORDS.length)).join(" ") },
          by: ANA,
        })),
      },
    ],
  };
}

async function uploadImages(origin: string): Promise<void> {
  for (let n = 0; n < IMAGES; n++) {
    const bytes = randomBytes(IMAGE_BYTES);
    const intent = (await call(origin, "POST", `/api/workspaces/${WS}/assets/intent`, {
      mime: "image/png",
      size: bytes.length,
      checksumSha256: createHash("sha256").update(bytes).digest("hex"),
      documentId: LARGE_PAGE,
    })) as { uploadUrl: string };
    await call(origin, "PUT", intent.uploadUrl, bytes, "image/png");
  }
}

async function timed(runs: number, request: (n: number) => Promise<unknown>): Promise<SampleStats> {
  const samples: number[] = [];
  for (let n = 0; n < WARMUP + runs; n++) {
    const start = performance.now();
    await request(n);
    if (n >= WARMUP) samples.push(performance.now() - start);
  }
  return sampleStats(samples);
}

interface Figures {
  save: SampleStats;
  batch: SampleStats;
  cell: SampleStats;
  loopMs: number;
}

async function measure(service: Child, board: string): Promise<Figures> {
  const base = `/api/workspaces/${WS}/documents`;
  const small = page(20);
  let revision = 1;
  await service.ask("watch");
  const save = await timed(RUNS, async (n) => {
    const html = small.html.replace("planejamento", `planejamento ${n}`);
    const payload = {
      format: "vindra.page.html",
      formatVersion: 1,
      documentId: SMALL_PAGE,
      generation: 1,
      schemaVersion: 1,
      html,
    };
    await call(service.origin, "PUT", `${base}/${SMALL_PAGE}/page-content`, { baseRevision: revision, payload });
    revision += 1;
  });
  let seq = 0;
  const batch = await timed(RUNS, async (n) => {
    const ops = [{ opId: `op_${n}`, type: "element.update", elementId: "b_5", patch: { x: 100 + n } }];
    const payload = encodeOps({ documentId: board, generation: 1, baseSeq: seq, ops: ops as never });
    const batchId = `5b0e0000-0000-4000-8000-${String(n + 1).padStart(12, "0")}`;
    await call(service.origin, "POST", `${base}/${board}/content/ops`, { batchId, baseSeq: seq, payload });
    seq += 1;
  });
  // Each edit of the one cell names the revision the previous one made, as the client does.
  const cell = await timed(RUNS, async (n) => {
    const body = { generation: 1, schemaVersion: 1, cells: [{ fieldId: ESTIMATE_FIELD, value: n, expectedRevision: n + 1 }] };
    const key = `5b0e0000-0000-4000-9000-${String(n + 1).padStart(12, "0")}`;
    const path = `/api/workspaces/${WS}/collections/${COLLECTION}/records/${EDITED_RECORD}`;
    await call(service.origin, "PATCH", path, body, "application/json", { "idempotency-key": key });
  });
  const loopMs = (await service.ask("loop"))?.maxMs ?? 0;
  return { save, batch, cell, loopMs };
}

const folder = mkdtempSync(join(tmpdir(), "vindra-store-bench-"));
try {
  const service = await startService(join(folder, "data", "store.db"));
  await call(service.origin, "POST", "/__test/api/tokens", { tokens: { [TOKEN]: ANA } });

  const setupStart = performance.now();
  await call(service.origin, "POST", "/__test/api/reset", { fixture: fixture(true) });
  await uploadImages(service.origin);
  console.log(
    `workspace of ${IMAGES} images of 5 MB, a 5,000-block page, a 10,000-element board and a 10,000-record collection set up in ${((performance.now() - setupStart) / 1000).toFixed(1)} s`,
  );
  const large = await measure(service, LARGE_BOARD);

  await call(service.origin, "POST", "/__test/api/reset", { fixture: fixture(false) });
  const empty = await measure(service, SMALL_BOARD);
  await service.stop();

  const memory = await startService(null);
  await call(memory.origin, "POST", "/__test/api/tokens", { tokens: { [TOKEN]: ANA } });
  await call(memory.origin, "POST", "/__test/api/reset", { fixture: fixture(true) });
  await uploadImages(memory.origin);
  const floor = await measure(memory, LARGE_BOARD);
  await memory.stop();

  const ms = (value: number) => `${value.toFixed(2)} ms`;
  const line = (name: string, s: SampleStats, ratio: number) =>
    console.log(
      `${name.padEnd(44)} median ${ms(s.median)}  p95 ${ms(s.p95)}  target p95 ≤ ${ANSWER_TARGET_MS} ms${s.p95 <= ANSWER_TARGET_MS ? "" : " (over)"}` +
        (Number.isNaN(ratio)
          ? ""
          : `;  ÷ empty workspace ${ratio.toFixed(2)}x, target ≤ ${RATIO_TARGET}x${ratio <= RATIO_TARGET ? "" : " (over)"}`),
    );
  line("page save (PUT), full workspace", large.save, large.save.p95 / empty.save.p95);
  line("page save (PUT), empty workspace", empty.save, Number.NaN);
  line("board batch of 1 op, 10,000-element board", large.batch, large.batch.p95 / empty.batch.p95);
  line("board batch of 1 op, 20-element board", empty.batch, Number.NaN);
  line("cell edit (PATCH), 10,000-record collection", large.cell, large.cell.p95 / empty.cell.p95);
  line("cell edit (PATCH), 20-record collection", empty.cell, Number.NaN);
  line("floor: page save, full workspace in memory", floor.save, Number.NaN);
  line("floor: board batch, full workspace in memory", floor.batch, Number.NaN);
  line("floor: cell edit, full workspace in memory", floor.cell, Number.NaN);
  for (const [name, figures] of [
    ["full", large],
    ["empty", empty],
    ["floor: full, store in memory,", floor],
  ] as const) {
    console.log(
      `longest event-loop stall while saving, ${name} workspace`.padEnd(58) +
        `${ms(figures.loopMs)}  target ≤ ${LOOP_TARGET_MS} ms${figures.loopMs <= LOOP_TARGET_MS ? "" : " (over)"}`,
    );
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
