// A setup file of every test project.
//
// A file is over only once the work its cases left behind has ended: timers, immediates and requests (file
// system, name lookups, connections, writes), however they were started (the global timers,
// node:timers/promises, an I/O callback). An error that work throws or rejects with then still surfaces while
// the file runs, and is counted against it, instead of being lost with the worker that ends right after the
// file. Intervals and open handles (sockets, servers) never end by themselves and are not waited for; nor is
// anything past SETTLE_LIMIT_MS after the file's last case.
//
// Each case is also written to the worker's journal as it starts and ends (see vitest-journal.ts), when the
// run keeps one.
import { afterAll, afterEach, beforeEach } from "vitest";
import { JOURNAL_FOLDER_VARIABLE, journalFile, record, SETTLE_LIMIT_MS } from "./vitest-journal.ts";

const CHECK_EVERY_MS = 20;

/** The kinds of pending work, as Node names them, that end by themselves. */
const ENDS_BY_ITSELF = /Req|^(?:Write|Shutdown|Connect|TCPConnect|PipeConnect)Wrap$|^Timeout$|^Immediate$/;

// Node counts a live interval as a timer, like one that fires once, and a timer due past the wait's end cannot
// fire within it: those set through the global functions are known, and left out of the wait. Both are kept
// by the timer's number, which clearTimeout and clearInterval take as well as the timer.
type Timer = ReturnType<typeof setTimeout>;
const intervals = new Map<number, Timer>();
/** The timers set through the global setTimeout and not yet fired or cleared, with their due times. */
const timeouts = new Map<number, { timer: Timer; due: number }>();
const realSetTimeout = globalThis.setTimeout;
const realSetInterval = globalThis.setInterval;
const realClearInterval = globalThis.clearInterval;
const realClearTimeout = globalThis.clearTimeout;

function trackedSetTimeout(handler: unknown, delay?: number, ...args: unknown[]) {
  if (typeof handler !== "function") return realSetTimeout(handler as () => void, delay, ...args);
  const timer = realSetTimeout(
    (...given: unknown[]) => {
      timeouts.delete(Number(timer));
      (handler as (...given: unknown[]) => void)(...given);
    },
    delay,
    ...args,
  );
  timeouts.set(Number(timer), { timer, due: Date.now() + Math.max(1, Number(delay) || 0) });
  return timer;
}
function trackedSetInterval(...args: Parameters<typeof setInterval>) {
  const interval = realSetInterval(...args);
  intervals.set(Number(interval), interval);
  return interval;
}
// `util.promisify(setTimeout)` and the like keep working.
Object.assign(trackedSetTimeout, realSetTimeout);
Object.assign(trackedSetInterval, realSetInterval);
globalThis.setTimeout = trackedSetTimeout as typeof setTimeout;
globalThis.setInterval = trackedSetInterval as typeof setInterval;
// Either clears either kind.
const forget = (timer: unknown) => {
  intervals.delete(Number(timer));
  timeouts.delete(Number(timer));
};
globalThis.clearInterval = ((timer?: Parameters<typeof clearInterval>[0]) => {
  forget(timer);
  realClearInterval(timer);
}) as typeof clearInterval;
globalThis.clearTimeout = ((timer?: Parameters<typeof clearTimeout>[0]) => {
  forget(timer);
  realClearTimeout(timer);
}) as typeof clearTimeout;

/** The pending work that ends by itself before `end`, as far as it is known. */
function pendingWork(end: number): number {
  const pending = process.getActiveResourcesInfo().filter((kind) => ENDS_BY_ITSELF.test(kind)).length;
  const liveIntervals = [...intervals.values()].filter((interval) => interval.hasRef()).length;
  const dueLater = [...timeouts.values()].filter(({ timer, due }) => due > end && timer.hasRef()).length;
  return pending - liveIntervals - dueLater;
}

const journalFolder = process.env[JOURNAL_FOLDER_VARIABLE];
const journal = journalFolder ? journalFile(journalFolder, process.pid) : undefined;

afterAll(async () => {
  if (journal) record(journal, { settling: true });
  const end = Date.now() + SETTLE_LIMIT_MS;
  while (pendingWork(end) > 0 && Date.now() < end) {
    // Unreferenced, this check is no pending work of its own.
    await new Promise((resolve) => realSetTimeout(resolve, CHECK_EVERY_MS).unref());
  }
  // No limit of Vitest's: the wait above has its own.
}, 0);

if (journal) {
  beforeEach((context) => record(journal, { case: context.task.id }));
  // The last hook after each case, when its state is settled.
  afterEach((context) => record(journal, { case: context.task.id, state: context.task.result?.state ?? "unknown" }));
}
