// A CPU profile of a Chromium page over a stretch of a diagnostic, summed by function: what the page's own thread
// spent its time on. WebKitGTK's driver has no profiler; a view of that engine gives no profile.
import type { CDPSession } from "playwright-core";
import { chromiumPage, type EngineView } from "../src/engines.js";

interface Profile {
  nodes: { id: number; callFrame: { functionName: string; url: string; lineNumber: number }; children?: number[] }[];
  samples: number[];
  timeDeltas: number[];
}

/** Time in ms by function ("name file:line"), added up over every stretch profiled into it: its own time and
 * its total, with the functions it called (counted once where it recurses). */
export interface FunctionTimes {
  self: Map<string, number>;
  total: Map<string, number>;
}

export const functionTimes = (): FunctionTimes => ({ self: new Map(), total: new Map() });

const add = (times: Map<string, number>, name: string, ms: number) => times.set(name, (times.get(name) ?? 0) + ms);

/** Samples the view's page every 100 µs until the returned stop, which adds the stretch into `into`. */
export async function startCpuProfile(view: EngineView, into: FunctionTimes): Promise<{ stop(): Promise<void> }> {
  const page = chromiumPage(view);
  if (page === undefined) return { stop: async () => undefined };
  const cdp: CDPSession = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
  await cdp.send("Profiler.start");
  return {
    async stop() {
      const { profile } = (await cdp.send("Profiler.stop")) as unknown as { profile: Profile };
      await cdp.detach();
      const names = new Map<number, string>();
      const parents = new Map<number, number>();
      for (const { id, callFrame: frame, children } of profile.nodes) {
        names.set(id, `${frame.functionName || "(anonymous)"} ${frame.url.split("/").pop()}:${frame.lineNumber}`);
        for (const child of children ?? []) parents.set(child, id);
      }
      profile.samples.forEach((id, at) => {
        const ms = (profile.timeDeltas[at] ?? 0) / 1000;
        add(into.self, names.get(id)!, ms);
        const onStack = new Set<string>();
        for (let node: number | undefined = id; node !== undefined; node = parents.get(node)) onStack.add(names.get(node)!);
        for (const name of onStack) add(into.total, name, ms);
      });
    },
  };
}

/** The heaviest functions of one measure, one line each. */
export function heaviest(times: Map<string, number>, count = 30): string[] {
  return [...times]
    .sort((a, b) => b[1] - a[1])
    .slice(0, count)
    .map(([name, ms]) => `${ms.toFixed(1).padStart(8)}  ${name}`);
}
