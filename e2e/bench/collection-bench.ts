// The collection table with 1,000 and 10,000 records of 10 fields, in Chromium and in the program's WebKitGTK
// web view against the development service, whose pages hold 50 records: the time from the first page's answer
// to its rows on screen; "Carregar mais" to the next 50 rows counted and drawn, with the collection almost all
// loaded; frame times while the table scrolls with everything loaded (the first pass apart, then once more),
// beside idle frames and beside the same rows scrolled as plain elements (the floors), and as the
// 10,000 ÷ 1,000 ratio; a cell edit to its write
// leaving the page; and how many requests one remote change costs with the first page loaded and with the whole
// collection loaded (the screen reads the records the change names, whatever it has loaded).
//
//   npx tsx e2e/bench/collection-bench.ts   (in a network namespace of its own: the service takes port 5000)
import type { EngineName, EngineSite, EngineView } from "../src/engines.js";
import { inBothEngines, loadAverage, printRows, type Row } from "./engine-bench.js";
import { sampleStats } from "./stats.js";
import { COLL, firstPageDrawn, fixture, loadMore, OLIVER, OTHER_TOKEN, recordId, SIZES, WS } from "./collection-workload.js";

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

/**
 * The cost of moving that much painted content in the engine: a copy of the table as it stands at the top (the
 * same scroller, the same rows and cells it keeps drawn, its sticky header and column; no spacer rows, no React,
 * no listeners) takes the table's place and moves 150 px a frame, down and back, over rows that never change.
 * Frame intervals, ms.
 */
function plainFrames(): Promise<number[]> {
  return (async () => {
    const scroller = document.querySelector<HTMLElement>("[data-collection-table]")!;
    scroller.scrollTop = 0;
    await new Promise((done) => requestAnimationFrame(done));
    const copy = scroller.cloneNode(true) as HTMLElement;
    copy.removeAttribute("data-collection-table");
    copy.querySelectorAll("tr[aria-hidden]").forEach((spacer) => spacer.remove());
    scroller.before(copy);
    scroller.style.display = "none";
    if (copy.scrollHeight - copy.clientHeight < 150) throw new Error("the copy of the table cannot move 150 px");
    const samples: number[] = [];
    let last = await new Promise<number>((done) => requestAnimationFrame(done));
    for (let frame = 0; frame < 150; frame += 1) {
      copy.scrollTop = frame % 2 === 0 ? 150 : 0;
      const now = await new Promise<number>((done) => requestAnimationFrame(done));
      samples.push(now - last);
      last = now;
    }
    copy.remove();
    scroller.style.display = "";
    return samples;
  })();
}

/**
 * A number cell typed and committed once its editor is on screen, as a person sees it before typing: from the
 * commit to the write's request starting, ms.
 */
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
    // The frame after the one that drew the editor: in WebKitGTK the first editor a fresh page opens can take the
    // program's window up to 0.8 s to present, and the write's access token, which the program answers on that
    // window's thread, would wait behind it.
    for (let frame = 0; frame < 2; frame += 1) await new Promise((done) => requestAnimationFrame(done));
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

/** Requests the screen makes for one remote change with the pages it has loaded. */
async function remoteChangeCost(site: EngineSite, view: EngineView, n: number): Promise<number> {
  // The events poll's first answer only primes it.
  await view.waitFor("the events poll primed", () =>
    performance.getEntriesByType("resource").some((entry) => /\/events/.test(entry.name)),
  );
  // With the whole collection loaded the page's timing buffer (250 entries by default) is full: it is emptied,
  // so that the requests after the change are listed.
  const seen = await view.evaluate(() => {
    performance.setResourceTimingBufferSize(10_000);
    performance.clearResourceTimings();
    return 0;
  });
  await remoteChange(site, n);
  return view.evaluate(requestsAfter, seen);
}

interface SizeFigures {
  firstPage: number[];
  loadMore: number[];
  /** The first pass of scrolling after the records loaded. */
  firstScroll: number[];
  scroll: number[];
  idle: number[];
  plain: number[];
  edit: number[];
  /** Requests after one remote change, with the first page and with every page loaded. */
  remote: { first: number; all: number };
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
  const remoteFirst = await remoteChangeCost(site, view, 1);
  // Everything but the last 10 pages, then those measured.
  const pages = count / 50;
  for (let done = 1; done < pages - 10; done += 40) await view.evaluate(loadMore, Math.min(40, pages - 10 - done));
  const more = await view.evaluate(loadMore, 10);
  const remoteAll = await remoteChangeCost(site, view, 2);
  // The engine's first pass over the table's rows, apart: measured as the steady figure it made the first size
  // measured look slower than the next (1,000 records 1.5–1.9x an idle frame, 10,000 about 1.0x, and 1,000
  // again after 10,000 as fast as 10,000), its slow frames scattered through the pass and idle frames slow too
  // until it ended.
  const firstScroll = await view.evaluate(frames, false);
  const idle = await view.evaluate(frames, true);
  const scroll = await view.evaluate(frames, false);
  const plain = await view.evaluate(plainFrames);
  return { firstPage, loadMore: more, firstScroll, scroll, idle, plain, edit, remote: { first: remoteFirst, all: remoteAll } };
}

async function main() {
  const startLoad = loadAverage();
  const figures = await inBothEngines({ shots: "collection-bench" }, async (site) => {
    const bySize = new Map<number, SizeFigures>();
    for (const count of SIZES) bySize.set(count, await measureSize(site, count));
    return bySize;
  });
  const of = (count: number, engine: EngineName) => figures[engine].get(count)!;
  const samples = (count: number, key: "firstPage" | "loadMore" | "firstScroll" | "scroll" | "idle" | "plain" | "edit") => ({
    Chromium: of(count, "Chromium")[key],
    WebKitGTK: of(count, "WebKitGTK")[key],
  });
  for (const count of SIZES) {
    const idle: Row = { name: "idle frame (floor)", samples: samples(count, "idle") };
    const plain: Row = { name: "plain rows moving 150 px a frame (floor)", samples: samples(count, "plain") };
    printRows(
      `Collection table, ${count} records × 10 fields (machine shared with other work, load ${startLoad} → ${loadAverage()})`,
      [
        { name: "first page: answer → rows drawn", samples: samples(count, "firstPage"), target: 300 },
        // A collection of 1,000 is all loaded by then: there is no page left to load.
        ...(count > 1_000
          ? [{ name: "Carregar mais: answer → next 50 drawn", samples: samples(count, "loadMore"), target: 100 }]
          : []),
        idle,
        plain,
        { name: "first scrolling pass after loading (× idle)", samples: samples(count, "firstScroll"), floor: idle },
        { name: "scrolling frame (× idle)", samples: samples(count, "scroll"), target: 20, floor: idle },
        { name: "scrolling frame (× plain rows)", samples: samples(count, "scroll"), floor: plain },
        { name: "cell edit → write sent", samples: samples(count, "edit"), target: 50 },
      ],
    );
  }
  console.log("\nScrolling frame p95, 10,000 ÷ 1,000 (target < 1.3):");
  for (const engine of ["Chromium", "WebKitGTK"] as const) {
    const ratio = sampleStats(of(10_000, engine).scroll).p95 / sampleStats(of(1_000, engine).scroll).p95;
    console.log(`  ${engine}: ${ratio.toFixed(2)}`);
  }
  console.log("\nRequests after one remote change (the records named, or the shown pages again when that costs fewer):");
  for (const count of SIZES) {
    for (const engine of ["Chromium", "WebKitGTK"] as const) {
      const { remote } = of(count, engine);
      console.log(
        `  ${count} records, ${engine}: first page loaded ${remote.first}, all ${count / 50} pages loaded ${remote.all}`,
      );
    }
  }
}

await main();
