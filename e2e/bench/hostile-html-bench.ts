// The development service reading page HTML an editor made hostile: a page save (mentions and history), a search
// by another person and a collection view's list of pages, each answered over HTTP, for pages of "<" with no ">",
// "<div " repeated and empty paragraphs before a final letter, at 100 KB and 1 MB. The floor is an ordinary page
// of paragraphs of the same size, through the same requests. Target: under 100 ms of work per 100 KB.
//
//   npx tsx e2e/bench/hostile-html-bench.ts
import { performance } from "node:perf_hooks";
import { startDevService } from "../../devservice/src/server.js";
import { BACKLOG, SEED } from "../../devservice/src/workspace/index.js";
import { SEEDED_USERS } from "../../devservice/src/users.js";
import { sampleStats } from "./stats.js";

const TARGET_MS_PER_100KB = 100;
const RUNS = 5;
const TOKEN = "hostile-bench-token";
const WS = SEED.product;
const PAGE = SEED.roadmap;

const shapes: Record<string, (bytes: number) => string> = {
  "floor: paragraphs": (bytes) => "<p>planejamento entrega qualidade</p>".repeat(Math.ceil(bytes / 37)).slice(0, bytes),
  '"<" with no ">"': (bytes) => "<".repeat(bytes),
  '"<div " repeated': (bytes) => "<div ".repeat(Math.ceil(bytes / 5)).slice(0, bytes),
  "empty paragraphs, then a letter": (bytes) => `${"<p></p>".repeat(Math.ceil(bytes / 7)).slice(0, bytes - 1)}x`,
};

const service = await startDevService({ port: 0, warn: () => {} });
const base = `${service.origin}/api/workspaces/${WS}`;
const headers = { authorization: `Bearer ${TOKEN}`, "content-type": "application/json" };
await fetch(`${service.origin}/__test/api/tokens`, {
  method: "POST",
  headers: { "content-type": "application/json" },
  body: JSON.stringify({ tokens: { [TOKEN]: SEEDED_USERS[0]!.sub } }),
});

async function timed(method: string, path: string, body?: unknown): Promise<{ ms: number; answer: unknown }> {
  const start = performance.now();
  const response = await fetch(`${base}${path}`, {
    method,
    headers,
    ...(body === undefined ? {} : { body: JSON.stringify(body) }),
  });
  const answer = (await response.json()) as unknown;
  const ms = performance.now() - start;
  if (!response.ok) throw new Error(`${method} ${path} answered ${response.status}`);
  return { ms, answer };
}

async function save(html: string): Promise<number> {
  const current = await timed("GET", `/documents/${PAGE}/page-content`);
  const payload = { format: "vindra.page.html", formatVersion: 1, documentId: PAGE, generation: 1, schemaVersion: 1, html };
  const revision = (current.answer as { revision: number }).revision;
  return (await timed("PUT", `/documents/${PAGE}/page-content`, { baseRevision: revision, payload })).ms;
}

const pad = (text: string, width: number) => text.padEnd(width);
const figure = (ms: number) => `${ms.toFixed(1).padStart(7)} ms`;
console.log(`target: under ${TARGET_MS_PER_100KB} ms per 100 KB; median of ${RUNS} runs (95th percentile)`);
for (const bytes of [100_000, 1_000_000]) {
  const limit = (TARGET_MS_PER_100KB * bytes) / 100_000;
  for (const [name, make] of Object.entries(shapes)) {
    const html = make(bytes);
    const samples: Record<string, number[]> = { save: [], search: [], "view pages": [] };
    for (let run = 0; run < RUNS; run++) {
      samples.save!.push(await save(`${html}<p>run ${run}</p>`));
      samples.search!.push((await timed("GET", `/search?q=agulha`)).ms);
      samples["view pages"]!.push((await timed("GET", `/collections/${SEED.backlog}/views/${BACKLOG.tableView}/pages`)).ms);
    }
    const cells = Object.entries(samples).map(([what, list]) => {
      const stats = sampleStats(list);
      return `${what} ${figure(stats.median)} (${figure(stats.p95)})${stats.p95 > limit ? " over" : ""}`;
    });
    console.log(`${pad(`${bytes / 1000} KB`, 9)}${pad(name, 34)}${cells.join("  ")}`);
  }
}
await service.close();
