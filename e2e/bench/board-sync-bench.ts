// Real-time board sync in Node: a frame of 500 remote operations reaching a 1,000-element board while 20
// local edits are pending (rebasing them on the service's order and applying the result to the board the
// user sees), and the outbox merging a drag of 50 elements (12 moves each in its 200 ms window), beside their
// targets.
//
//   npx tsx e2e/bench/board-sync-bench.ts
import { performance } from "node:perf_hooks";
import { applyOps, OpsOutbox, parseScene, RealtimeBoardView, type BoardOp } from "@vindra/board";
import { boardJson, mixedOpsFor } from "./board-engine-workload.js";
import { sampleStats } from "./stats.js";

const FRAME_TARGET_MS = 16;
const DRAG_TARGET_MS = 1;

function remoteFrames(rounds: number): number[] {
  const base = parseScene(boardJson(1000));
  const samples: number[] = [];
  for (let round = 0; round < rounds; round++) {
    const view = new RealtimeBoardView(base, 0);
    const pending = mixedOpsFor(base, 1000, 1000 + round).slice(0, 20);
    view.ledger.sentMessage("local", pending);
    const shown = applyOps(base, pending);
    const remote = mixedOpsFor(base, 1000, round).slice(0, 500);
    const start = performance.now();
    const ops = view.remote(remote, 500);
    applyOps(shown, ops);
    samples.push(performance.now() - start);
  }
  return samples;
}

function dragMerges(rounds: number): number[] {
  const samples: number[] = [];
  for (let round = 0; round < rounds; round++) {
    let sent = 0;
    const outbox = new OpsOutbox({ send: (_id, ops) => (sent += ops.length), delayMs: 1_000_000 });
    const start = performance.now();
    for (let move = 0; move < 12; move++) {
      const tick: BoardOp[] = Array.from({ length: 50 }, (_, n) => ({
        opId: `op_${move}_${n}`,
        type: "element.update",
        elementId: `element_${n}`,
        patch: { x: move * 10 + n, y: move * 5 },
      }));
      outbox.enqueue(tick);
    }
    outbox.flush();
    samples.push(performance.now() - start);
    if (sent !== 50) throw new Error(`the drag sent ${sent} operations instead of 50`);
  }
  return samples;
}

// A first pass warms the code up; the figures are those of the second.
remoteFrames(10);
dragMerges(50);
const frame = sampleStats(remoteFrames(60));
const drag = sampleStats(dragMerges(300));
const line = (name: string, figures: { median: number; p95: number }, target: number) =>
  console.log(
    `${name.padEnd(56)} median ${figures.median.toFixed(2)} ms, p95 ${figures.p95.toFixed(2)} ms` +
      `  target p95 ≤ ${target} ms${figures.p95 <= target ? "" : "  (over)"}`,
  );
line("500 remote ops on 1,000 elements, 20 pending, per frame", frame, FRAME_TARGET_MS);
line("outbox: drag of 50 elements x 12 moves, merged and sent", drag, DRAG_TARGET_MS);
