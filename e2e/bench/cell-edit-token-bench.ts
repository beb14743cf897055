// Where a collection cell edit's time to its write goes in each engine: from the commit to the access-token call
// over the native bridge, the call's round trip, and from its answer to the write's request starting; beside
// them the same token call, a small fetch and the frame interval while the page is idle (the floors), and the
// longest stretch the page's own thread was busy during the round trip (a bridge answer waits for that thread).
// Chromium has no bridge: the client's token answer is immediate there and only the whole edit is measured.
//
//   npx tsx e2e/bench/cell-edit-token-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { inBothEngines, loadAverage } from "./engine-bench.js";
import { sampleStats } from "./stats.js";
import { COLL, fixture, WS } from "./collection-workload.js";

const RECORDS = 1_000;
const EDITS = 15;

interface BridgeLog {
  calls: [text: string, at: number][];
  replies: [id: string, at: number][];
}

/** Waits for the table, then logs every bridge call and answer the page's interface exchanges with the program. */
function watchBridge(): Promise<void> {
  return (async () => {
    performance.setResourceTimingBufferSize(1_000_000);
    while (!document.querySelector("[data-collection-table] tbody tr[data-index]"))
      await new Promise((done) => setTimeout(done, 5));
    const page = window as unknown as { bridgeLog?: BridgeLog };
    if (page.bridgeLog) return;
    const log: BridgeLog = { calls: [], replies: [] };
    page.bridgeLog = log;
    document.addEventListener("vindra-bridge:call", (event) =>
      log.calls.push([String((event as CustomEvent).detail), performance.now()]),
    );
    document.addEventListener("vindra-bridge:reply", (event) =>
      log.replies.push([String((event as CustomEvent).detail).split("\n")[0]!, performance.now()]),
    );
  })();
}

/** Token calls and small fetches one after the other on an idle page, then its frame intervals, ms each. */
function idleRoundTrips(): Promise<{ token: number[]; fetch: number[]; frame: number[] }> {
  return (async () => {
    const bridge = (window as unknown as { __VINDRA__?: { invoke(command: string, args: object): Promise<unknown> } }).__VINDRA__;
    const token: number[] = [];
    const fetches: number[] = [];
    for (let round = 0; round < 30; round += 1) {
      if (bridge) {
        const start = performance.now();
        await bridge.invoke("desktop_auth_access_token", {});
        token.push(performance.now() - start);
      }
      const start = performance.now();
      await fetch("/favicon.ico", { cache: "no-store" }).then((answer) => answer.arrayBuffer());
      fetches.push(performance.now() - start);
    }
    const frame: number[] = [];
    let last = await new Promise<number>((done) => requestAnimationFrame(done));
    for (let count = 0; count < 60; count += 1) {
      const now = await new Promise<number>((done) => requestAnimationFrame(done));
      frame.push(now - last);
      last = now;
    }
    return { token, fetch: fetches, frame };
  })();
}

interface EditSplit {
  total: number;
  toTokenCall: number | null;
  tokenRoundTrip: number | null;
  answerToWrite: number | null;
  busyInRoundTrip: number | null;
}

/** A number cell typed and committed, its time to the write's request split around the token call, ms. */
function cellEdit(round: number): Promise<EditSplit> {
  return (async () => {
    const log = (window as unknown as { bridgeLog: BridgeLog }).bridgeLog;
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
    const callsBefore = log.calls.length;
    // The page thread's free moments: a gap between two ticks is a stretch it was busy.
    const ticks: number[] = [];
    let ticking = true;
    const tick = () => {
      ticks.push(performance.now());
      if (ticking) setTimeout(tick, 0);
    };
    tick();
    const start = performance.now();
    input.blur();
    for (;;) {
      const write = performance
        .getEntriesByType("resource")
        .slice(seen)
        .find((entry) => /\/records\/[0-9a-f-]+$/.test(entry.name));
      if (write) {
        ticking = false;
        const call = log.calls
          .slice(callsBefore)
          .find(([text, at]) => text.includes('"desktop_auth_access_token"') && at <= write.startTime + 1);
        const id = call?.[0].split("\n")[0];
        const answer = log.replies.find(([replyId]) => replyId === id);
        let busy = 0;
        if (call && answer)
          for (let index = 1; index < ticks.length; index += 1)
            if (ticks[index]! > call[1] && ticks[index - 1]! < answer[1])
              busy = Math.max(busy, ticks[index]! - ticks[index - 1]!);
        return {
          total: write.startTime - start,
          toTokenCall: call ? call[1] - start : null,
          tokenRoundTrip: call && answer ? answer[1] - call[1] : null,
          answerToWrite: answer ? write.startTime - answer[1] : null,
          busyInRoundTrip: call && answer ? busy : null,
        };
      }
      await new Promise((done) => setTimeout(done, 5));
    }
  })();
}

const describe = (samples: number[]) => {
  if (samples.length === 0) return "—";
  const stats = sampleStats(samples);
  return `med ${stats.median.toFixed(1)} p95 ${stats.p95.toFixed(1)}`;
};

async function main() {
  const figures = await inBothEngines({ shots: "cell-edit-token-bench" }, async (site) => {
    await site.load(fixture(RECORDS));
    const view = await site.open(`/w/${WS}/d/${COLL}`);
    await view.evaluate(watchBridge);
    const idle = await view.evaluate(idleRoundTrips);
    const edits: EditSplit[] = [];
    for (let round = 0; round < EDITS; round += 1) edits.push(await view.evaluate(cellEdit, round));
    return { idle, edits };
  });
  const load = loadAverage();
  console.log(`\nCell edit → write sent (target p95 ≤ 50 ms), ${RECORDS} records, ${EDITS} edits, ms (load ${load}):`);
  for (const [engine, { idle, edits }] of Object.entries(figures)) {
    const of = (key: keyof EditSplit) => edits.map((edit) => edit[key]).filter((value): value is number => value !== null);
    console.log(`  ${engine}:`);
    console.log(
      `    floors (idle page): token call ${describe(idle.token)}; small fetch ${describe(idle.fetch)}; frame ${describe(idle.frame)}`,
    );
    console.log(`    edit → write sent ${describe(of("total"))}`);
    console.log(`    commit → token call ${describe(of("toTokenCall"))}`);
    console.log(`    token call round trip ${describe(of("tokenRoundTrip"))}`);
    console.log(`    token answer → write sent ${describe(of("answerToWrite"))}`);
    console.log(`    longest busy stretch of the page thread inside the round trip ${describe(of("busyInRoundTrip"))}`);
  }
}

await main();
