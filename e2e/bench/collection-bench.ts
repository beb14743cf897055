// The collection table with 1,000 and 10,000 records of 10 fields, in Chromium and in the program's WebKitGTK
// web view against the development service, whose pages hold 50 records: the time from the first page's answer
// to its rows on screen; "Carregar mais" to the next 50 rows counted and drawn, with the collection almost all
// loaded; frame times while the table scrolls with everything loaded, beside idle frames (the floor) and as the
// 10,000 ÷ 1,000 ratio; a cell edit to its write leaving the page; and how many requests one remote change
// costs with 1 and with 20 pages loaded (the screen reads every loaded page again).
//
//   npx tsx e2e/bench/collection-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA, type EngineName, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";
import { sampleStats } from "./stats.js";

const WS = "5c0d1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e30";
const COLL = "0a1b2c3d-0000-4000-8000-0000000000c2";
const SIZES = [1_000, 10_000] as const;
const OTHER_TOKEN = "bench-oliver-token";
const OLIVER = "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815";
const hex = (n: number, width = 12) => n.toString(16).padStart(width, "0");
const fieldId = (n: number) => `0a1b2c3d-0000-4000-8000-${hex(0xf00 + n)}`;
const recordId = (n: number) => `0a1b2c3d-0000-4000-9000-${hex(n)}`;
const KINDS = ["text", "text", "text", "text", "number", "number", "number", "date", "checkbox", "select"] as const;
const OPTION_IDS = ["0a1b2c3d-0000-4000-a000-000000000001", "0a1b2c3d-0000-4000-a000-000000000002"];

function fixture(count: number) {
  const fields = KINDS.map((kind, n) => ({
    id: fieldId(n),
    label: `Campo ${n + 1}`,
    kind,
    settings:
      kind === "select" ? { options: OPTION_IDS.map((id, index) => ({ id, label: `Opção ${index + 1}`, color: "blue" })) } : {},
  }));
  const cell = (kind: (typeof KINDS)[number], n: number, index: number) => {
    switch (kind) {
      case "text":
        return `Texto ${n}-${index}`;
      case "number":
        return n * (index + 1);
      case "date":
        return `2026-${String((n % 12) + 1).padStart(2, "0")}-${String((n % 28) + 1).padStart(2, "0")}`;
      case "checkbox":
        return n % 2 === 0;
      case "select":
        return OPTION_IDS[n % 2]!;
    }
  };
  return {
    workspaces: [{ id: WS, name: "Medidas" }],
    members: [
      { workspaceId: WS, userId: ANA.sub, role: "owner" },
      { workspaceId: WS, userId: OLIVER, role: "editor" },
    ],
    documents: [{ id: COLL, workspaceId: WS, kind: "collection", title: "Grande", createdBy: ANA.sub }],
    collections: [
      {
        documentId: COLL,
        fields,
        records: Array.from({ length: count }, (_, n) => ({
          id: recordId(n),
          title: `Registro ${n}`,
          by: ANA.sub,
          cells: Object.fromEntries(fields.map((field, index) => [field.id, cell(KINDS[index]!, n, index)])),
        })),
      },
    ],
  };
}

/** From the answer of the first records page to its rows on screen, ms. */
function firstPageDrawn(): Promise<number> {
  return (async () => {
    // The page keeps 250 resource entries unless told otherwise; the measures below read every request.
    performance.setResourceTimingBufferSize(1_000_000);
    while (!document.querySelector("[data-collection-table] tbody tr[data-index]"))
      await new Promise((done) => setTimeout(done, 5));
    await new Promise((done) => requestAnimationFrame(done));
    const answer = performance.getEntriesByType("resource").find((entry) => /\/records(\?|$)/.test(entry.name));
    return performance.now() - (answer?.responseEnd ?? 0);
  })();
}

/** Clicks "Carregar mais" `clicks` times: each sample runs from the answer to the frame after the new count shows. */
function loadMore(clicks: number): Promise<number[]> {
  return (async () => {
    const samples: number[] = [];
    const count = () => document.querySelector("[data-record-count]")?.textContent ?? "";
    const button = () =>
      [...document.querySelectorAll("button")].find((candidate) => candidate.textContent?.trim() === "Carregar mais");
    for (let round = 0; round < clicks; round += 1) {
      const more = button();
      if (!more) break;
      const before = count();
      const seen = performance.getEntriesByType("resource").length;
      more.click();
      while (count() === before) await new Promise((done) => setTimeout(done, 2));
      await new Promise((done) => requestAnimationFrame(done));
      const answer = performance
        .getEntriesByType("resource")
        .slice(seen)
        .find((entry) => /\/records\?/.test(entry.name));
      samples.push(performance.now() - (answer?.responseEnd ?? performance.now()));
      // Waits for the button to come back before the next page.
      while (!button() || button()!.disabled) {
        if (!/\+/.test(count())) break;
        await new Promise((done) => setTimeout(done, 2));
      }
    }
    return samples;
  })();
}

/** Frame intervals while the table scrolls 150 px a frame (or stays still with `still`), ms. */
function frames(still: boolean): Promise<number[]> {
  return (async () => {
    const scroller = document.querySelector<HTMLElement>("[data-collection-table]")!;
    scroller.scrollTop = 0;
    const samples: number[] = [];
    let last = await new Promise<number>((done) => requestAnimationFrame(done));
    for (let frame = 0; frame < 150; frame += 1) {
      if (!still) scroller.scrollTop += 150;
      const now = await new Promise<number>((done) => requestAnimationFrame(done));
      samples.push(now - last);
      last = now;
    }
    return samples;
  })();
}

/** A number cell typed and committed: from the commit to the write's request starting, ms. */
function cellEdit(round: number): Promise<number> {
  return (async () => {
    const cell = document.querySelector<HTMLButtonElement>(
      `[data-collection-table] tbody tr[data-index="${round}"] button[aria-label^="Campo 5:"]`,
    )!;
    cell.click();
    let input: HTMLInputElement | null = null;
    while (!(input = document.querySelector<HTMLInputElement>('input[aria-label="Editar Campo 5"]')))
      await new Promise((done) => setTimeout(done, 2));
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    setValue.call(input, String(100_000 + round));
    input.dispatchEvent(new Event("input", { bubbles: true }));
    const seen = performance.getEntriesByType("resource").length;
    const start = performance.now();
    input.blur();
    for (;;) {
      const write = performance
        .getEntriesByType("resource")
        .slice(seen)
        .find((entry) => /\/records\/[0-9a-f-]+$/.test(entry.name));
      if (write) return write.startTime - start;
      await new Promise((done) => setTimeout(done, 5));
    }
  })();
}

/** Collection requests of the page until none has started for 2 s, counted from now. */
function requestsAfter(seen: number): Promise<number> {
  return (async () => {
    const ours = () =>
      performance
        .getEntriesByType("resource")
        .slice(seen)
        .filter((entry) => /\/collections\//.test(entry.name) && !/\/events|\/presence/.test(entry.name));
    let count = -1;
    let quietSince = performance.now();
    for (;;) {
      const now = ours().length;
      if (now !== count) {
        count = now;
        quietSince = performance.now();
      } else if (count > 0 && performance.now() - quietSince > 2_000) return count;
      await new Promise((done) => setTimeout(done, 50));
    }
  })();
}

async function remoteChange(site: EngineSite, n: number): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/collections/${COLL}/records/${recordId(n)}`, {
    method: "PATCH",
    headers: {
      authorization: `Bearer ${OTHER_TOKEN}`,
      "content-type": "application/json",
      "idempotency-key": crypto.randomUUID(),
    },
    body: JSON.stringify({ generation: 1, schemaVersion: 1, title: { value: `Mudado ${n}`, expectedRevision: 1 } }),
  });
  if (answer.status !== 200) throw new Error(`remote change answered ${answer.status}`);
}

/** Requests the screen makes for one remote change with `pages` pages loaded. */
async function reloadCost(site: EngineSite, view: EngineView, pages: number, n: number): Promise<number> {
  if (pages > 1) await view.evaluate(loadMore, pages - 1);
  // The events poll's first answer only primes it.
  await view.waitFor("the events poll primed", () =>
    performance.getEntriesByType("resource").some((entry) => /\/events/.test(entry.name)),
  );
  const seen = await view.evaluate(() => performance.getEntriesByType("resource").length);
  await remoteChange(site, n);
  return view.evaluate(requestsAfter, seen);
}

interface SizeFigures {
  firstPage: number[];
  loadMore: number[];
  scroll: number[];
  idle: number[];
  edit: number[];
  reload: Record<1 | 20, number>;
}

async function measureSize(site: EngineSite, count: number): Promise<SizeFigures> {
  await site.load(fixture(count));
  await site.service.control("/api/tokens", { tokens: { [OTHER_TOKEN]: OLIVER } });
  const path = `/w/${WS}/d/${COLL}`;
  const view = await site.open(path);
  const firstPage: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    if (round > 0) await view.goto(path);
    firstPage.push(await view.evaluate(firstPageDrawn));
  }
  const edit: number[] = [];
  for (let round = 0; round < 10; round += 1) edit.push(await view.evaluate(cellEdit, round));
  const reload1 = await reloadCost(site, view, 1, 1);
  await view.goto(path);
  await view.evaluate(firstPageDrawn);
  const reload20 = await reloadCost(site, view, 20, 2);
  // Everything but the last 10 pages, then those measured.
  const pages = count / 50;
  for (let done = 20; done < pages - 10; done += 40) await view.evaluate(loadMore, Math.min(40, pages - 10 - done));
  const more = await view.evaluate(loadMore, 10);
  const idle = await view.evaluate(frames, true);
  const scroll = await view.evaluate(frames, false);
  return { firstPage, loadMore: more, scroll, idle, edit, reload: { 1: reload1, 20: reload20 } };
}

async function main() {
  const figures = await inBothEngines({ shots: "collection-bench" }, async (site) => {
    const bySize = new Map<number, SizeFigures>();
    for (const count of SIZES) bySize.set(count, await measureSize(site, count));
    return bySize;
  });
  const of = (count: number, engine: EngineName) => figures[engine].get(count)!;
  const samples = (count: number, key: "firstPage" | "loadMore" | "scroll" | "idle" | "edit") => ({
    Chromium: of(count, "Chromium")[key],
    WebKitGTK: of(count, "WebKitGTK")[key],
  });
  for (const count of SIZES) {
    const idle: Row = { name: "idle frame (floor)", samples: samples(count, "idle") };
    printRows(`Collection table, ${count} records × 10 fields (machine shared with other work)`, [
      { name: "first page: answer → rows drawn", samples: samples(count, "firstPage"), target: 300 },
      { name: "Carregar mais: answer → next 50 drawn", samples: samples(count, "loadMore"), target: 100 },
      idle,
      { name: "scrolling frame", samples: samples(count, "scroll"), target: 20, floor: idle },
      { name: "cell edit → write sent", samples: samples(count, "edit"), target: 50 },
    ]);
  }
  console.log("\nScrolling frame p95, 10,000 ÷ 1,000 (target < 1.3):");
  for (const engine of ["Chromium", "WebKitGTK"] as const) {
    const ratio = sampleStats(of(10_000, engine).scroll).p95 / sampleStats(of(1_000, engine).scroll).p95;
    console.log(`  ${engine}: ${ratio.toFixed(2)}`);
  }
  console.log("\nRequests after one remote change (the reload of every loaded page):");
  for (const count of SIZES) {
    for (const engine of ["Chromium", "WebKitGTK"] as const) {
      const { reload } = of(count, engine);
      console.log(`  ${count} records, ${engine}: 1 page loaded ${reload[1]}, 20 pages loaded ${reload[20]}`);
    }
  }
}

await main();
