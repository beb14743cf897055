// Board checkpoints in the development service: 150 checkpoints of a board whose scene is about 1.5 MB, taken
// one after another on a service keeping its data in a store file. Prints the time of one checkpoint, how much
// the service's heap grew (after a collection) and the store file's size, beside their targets: a board keeps
// its 50 latest generations on disk, so neither the heap nor the store grows with every checkpoint.
//
//   npx tsx e2e/bench/checkpoint-bench.ts
import { mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { startDevService } from "../../devservice/src/server.js";
import { SEEDED_USERS } from "../../devservice/src/users.js";
import { boardJson } from "./board-engine-workload.js";
import { sampleStats } from "./stats.js";

const CHECKPOINTS = 150;
const HEAP_GROWTH_TARGET_MIB = 64;
const STORE_TARGET_MIB = 256;
const ANA = SEEDED_USERS[0]!.sub;
const TOKEN = "checkpoint-bench-token";
const WS = "5b0e0000-0000-4000-8000-000000000001";
const BOARD = "5b0e0000-0000-4000-8000-000000000021";

setFlagsFromString("--expose-gc");
const collect = runInNewContext("gc") as () => void;
const heapMiB = () => {
  collect();
  return process.memoryUsage().heapUsed / 2 ** 20;
};

const folder = mkdtempSync(join(tmpdir(), "checkpoint-bench-"));
const storeFile = join(folder, "store.db");
const service = await startDevService({ port: 0, storeFile, warn: () => {} });
const call = async (method: string, path: string, body?: unknown) => {
  const answer = await fetch(`${service.origin}${path}`, {
    method,
    headers: { authorization: `Bearer ${TOKEN}`, "content-type": "application/json" },
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
  if (!answer.ok) throw new Error(`${method} ${path} answered ${answer.status}: ${(await answer.text()).slice(0, 200)}`);
  return answer.json() as Promise<unknown>;
};
await call("POST", "/__test/api/tokens", { tokens: { [TOKEN]: ANA } });
const scene = boardJson(3_600);
await call("POST", "/__test/api/reset", {
  fixture: {
    workspaces: [{ id: WS, name: "Bancada" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [{ id: BOARD, workspaceId: WS, kind: "board", title: "Quadro", createdBy: ANA }],
    boards: [{ documentId: BOARD, scene, by: ANA, daysAgo: 1 }],
  },
});

const sceneMiB = Buffer.byteLength(JSON.stringify(scene)) / 2 ** 20;
const heapBefore = heapMiB();
const samples: number[] = [];
for (let n = 0; n < CHECKPOINTS; n++) {
  const start = performance.now();
  await call("POST", `/api/workspaces/${WS}/documents/${BOARD}/checkpoints`);
  samples.push(performance.now() - start);
}
const heapGrowth = heapMiB() - heapBefore;
const sizeMiB = (file: string) => {
  try {
    return statSync(file).size / 2 ** 20;
  } catch {
    return 0;
  }
};
const storeMiB = sizeMiB(storeFile);
const logMiB = sizeMiB(`${storeFile}-wal`);
const stats = sampleStats(samples);
console.log(`scene ${sceneMiB.toFixed(2)} MiB, ${CHECKPOINTS} checkpoints`);
console.log(`one checkpoint: median ${stats.median.toFixed(1)} ms, p95 ${stats.p95.toFixed(1)} ms`);
console.log(`heap growth ${heapGrowth.toFixed(1)} MiB (target under ${HEAP_GROWTH_TARGET_MIB} MiB)`);
console.log(
  `store ${storeMiB.toFixed(1)} MiB and its log ${logMiB.toFixed(1)} MiB (store target under ${STORE_TARGET_MIB} MiB; the log is copied into the store a second after writes stop)`,
);
await service.close();
rmSync(folder, { recursive: true, force: true });
