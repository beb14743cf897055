// Where "Carregar mais" and the first page spend their time in the collection table with 10,000 records: each
// click split in the page into the answer's arrival, its body read, its JSON parsed, the rows committed (the record
// count changed) and the next frame; in Chromium also a CPU profile of the clicks, its heaviest functions by self
// time (with PROFILE=1). A diagnostic, not part of `make bench`.
//
//   ENGINE=WebKitGTK|Chromium COUNT=10000 CLICKS=10 npx tsx e2e/bench/collection-profile.ts
//   (in a network namespace of its own: the service takes port 5000; VINDRA_BINARY or VINDRA_WEB_DIST name the
//   program or the web client of an A/B run)
import { startEngineSite, type EngineName } from "../src/engines.js";
import { functionTimes, heaviest, startCpuProfile, type FunctionTimes } from "./cpu-profile.js";
import { COLL, firstPageDrawn, fixture, loadMore, WS } from "./collection-workload.js";
import { sampleStats } from "./stats.js";

const ENGINE = (process.env.ENGINE ?? "WebKitGTK") as EngineName;
const COUNT = Number(process.env.COUNT ?? 10_000);
const CLICKS = Number(process.env.CLICKS ?? 10);

/** Marks, in the page, each records answer's body read and parsed, and each change of the record count. */
function instrument() {
  const marks = { read: [] as number[], parsed: [] as number[], committed: [] as number[] };
  (window as unknown as { __marks: typeof marks }).__marks = marks;
  const text = Response.prototype.text;
  Response.prototype.text = async function (this: Response) {
    const body = await text.call(this);
    if (/\/records\?/.test(this.url)) marks.read.push(performance.now());
    return body;
  };
  // A records page is the one large answer a click reads.
  const parse = JSON.parse;
  JSON.parse = function (text: string, reviver?: (this: unknown, key: string, value: unknown) => unknown) {
    const value: unknown = parse(text, reviver);
    if (text.length > 10_000) marks.parsed.push(performance.now());
    return value;
  };
  new MutationObserver(() => marks.committed.push(performance.now())).observe(document.querySelector("[data-record-count]")!, {
    characterData: true,
    childList: true,
    subtree: true,
  });
}

/** One click's split: answer → body read → committed → drawn (the next frame), ms. */
function clickSplit(): Promise<Record<string, number>> {
  return (async () => {
    const marks = (window as unknown as { __marks: { read: number[]; parsed: number[]; committed: number[] } }).__marks;
    marks.read.length = 0;
    marks.parsed.length = 0;
    marks.committed.length = 0;
    const button = [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === "Carregar mais")!;
    const seen = performance.getEntriesByType("resource").length;
    button.click();
    while (marks.committed.length === 0) await new Promise((done) => setTimeout(done, 2));
    const drawn = await new Promise<number>((done) => requestAnimationFrame(done));
    const answer = performance
      .getEntriesByType("resource")
      .slice(seen)
      .find((entry) => /\/records\?/.test(entry.name))!;
    const read = marks.read[0] ?? answer.responseEnd;
    const parsed = marks.parsed[0] ?? read;
    const committed = marks.committed[0]!;
    // Waits for the button to come back before the next page (it goes with the last page).
    while ((button.disabled || !button.isConnected) && /\+/.test(document.querySelector("[data-record-count]")!.textContent!))
      await new Promise((done) => setTimeout(done, 2));
    return {
      "answer → body read": read - answer.responseEnd,
      "body read → JSON parsed": parsed - read,
      "JSON parsed → rows committed": committed - parsed,
      "committed → next frame": drawn - committed,
      "answer → drawn": drawn - answer.responseEnd,
    };
  })();
}

const site = await startEngineSite(ENGINE, { shots: "collection-profile" });
try {
  await site.load(fixture(COUNT));
  const path = `/w/${WS}/d/${COLL}`;
  const view = await site.open(path);
  const first: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    if (round > 0) await view.goto(path);
    first.push(await view.evaluate(firstPageDrawn));
  }
  const pages = COUNT / 50;
  for (let done = 1; done < pages - CLICKS; done += 10) {
    const samples = await view.evaluate(loadMore, Math.min(10, pages - CLICKS - done));
    console.error(`${done * 50}+ loaded: "Carregar mais" med ${sampleStats(samples).median.toFixed(0)} ms`);
  }
  await view.evaluate(instrument);
  const times = functionTimes();
  const profiler = process.env.PROFILE ? await startCpuProfile(view, times) : undefined;
  const splits: Record<string, number>[] = [];
  for (let click = 0; click < CLICKS; click += 1) splits.push(await view.evaluate(clickSplit));
  // The floor: frame intervals of the same page standing still.
  const idle = await view.evaluate(async () => {
    const samples: number[] = [];
    let last = await new Promise<number>((done) => requestAnimationFrame(done));
    for (let frame = 0; frame < 60; frame += 1) {
      const now = await new Promise<number>((done) => requestAnimationFrame(done));
      samples.push(now - last);
      last = now;
    }
    return samples;
  });
  const stat = (values: number[]) => {
    const s = sampleStats(values);
    return `med ${s.median.toFixed(0)} p95 ${s.p95.toFixed(0)}`;
  };
  console.log(`\n${ENGINE}, ${COUNT} records: first page answer → rows drawn ${stat(first)}`);
  console.log(`"Carregar mais" with ${COUNT - CLICKS * 50}+ loaded, ${splits.length} clicks:`);
  console.log(`  ${"idle frame (floor)".padEnd(28)} ${stat(idle)}`);
  for (const name of Object.keys(splits[0] ?? {})) console.log(`  ${name.padEnd(28)} ${stat(splits.map((s) => s[name]!))}`);
  if (profiler) {
    await profiler.stop();
    console.log("Heaviest functions by self time over the clicks, ms:");
    for (const line of heaviest(times.self)) console.log(`  ${line}`);
  }
} finally {
  await site.stop();
}
