// A setup file of every test project: a file is over only once the timers its cases left behind, due within
// SETTLE_MS of its end, have run. An error such a timer throws then still belongs to the file, and is
// counted, instead of being lost with the worker that ends right after the file.
import { afterAll } from "vitest";

const SETTLE_MS = 2_000;

type Handler = (...args: unknown[]) => void;

/** Due times of the timers set through the global functions and still waiting, by timer id. */
const waiting = new Map<number, number>();
const realSetTimeout = globalThis.setTimeout;
const realClearTimeout = globalThis.clearTimeout;

const idOf = (timer: unknown): number => Number(timer);

function trackedSetTimeout(handler: unknown, delay?: number, ...args: unknown[]) {
  if (typeof handler !== "function") return realSetTimeout(handler as Handler, delay, ...args);
  let id = Number.NaN;
  const timer = realSetTimeout(
    (...given: unknown[]) => {
      waiting.delete(id);
      (handler as Handler)(...given);
    },
    delay,
    ...args,
  );
  id = idOf(timer);
  waiting.set(id, Date.now() + Math.max(1, Number(delay) || 0));
  return timer;
}
// `util.promisify(setTimeout)` and the like keep working.
Object.assign(trackedSetTimeout, realSetTimeout);

globalThis.setTimeout = trackedSetTimeout as typeof setTimeout;
globalThis.clearTimeout = ((timer?: Parameters<typeof clearTimeout>[0]) => {
  if (timer !== undefined && timer !== null) waiting.delete(idOf(timer));
  realClearTimeout(timer);
}) as typeof clearTimeout;

afterAll(async () => {
  const end = Date.now() + SETTLE_MS;
  for (;;) {
    const due = [...waiting.values()].filter((at) => at <= end);
    if (due.length === 0 || Date.now() >= end) return;
    const next = Math.min(...due);
    await new Promise((resolve) => realSetTimeout(resolve, Math.max(0, next - Date.now()) + 1));
  }
}, SETTLE_MS + 5_000);
