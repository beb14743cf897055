// The two-engine harness of the benchmarks: a measure written once against an engine site runs in Chromium and
// in the program's own WebKitGTK web view, one engine after the other, and each figure prints beside the other
// engine's, with its target and its ratio to a floor measured in the same run.
import { loadavg } from "node:os";
import { ENGINES, startEngineSite, type EngineName, type EngineSite, type EngineSiteOptions } from "../src/engines.js";
import { sampleStats, type SampleStats } from "./stats.js";

export type ByEngine<T> = Record<EngineName, T>;

/** Runs `measure` in a fresh site of each engine in turn, so the two never share the machine at once. */
export async function inBothEngines<T>(
  options: EngineSiteOptions,
  measure: (site: EngineSite) => Promise<T>,
): Promise<ByEngine<T>> {
  const figures: Partial<ByEngine<T>> = {};
  for (const engine of ENGINES) {
    const site = await startEngineSite(engine, options);
    try {
      figures[engine] = await measure(site);
    } catch (error) {
      // What the main window showed when the measure stopped, beside the error.
      const shot = await site.shoot(site.main, "failed").then(
        () => `out/${options.shots}/${engine}/failed.png`,
        () => "none",
      );
      throw new Error(`${engine}: ${error instanceof Error ? error.message : String(error)} (screenshot: ${shot})`, {
        cause: error,
      });
    } finally {
      await site.stop();
    }
  }
  return figures as ByEngine<T>;
}

export interface Row {
  name: string;
  samples: ByEngine<readonly number[]>;
  /**
   * The p95 (or, with `statistic`, the median or the worst) it should stay within, in ms; one for both engines, or
   * each its own.
   */
  target?: number | ByEngine<number>;
  statistic?: "p95" | "median" | "max";
  /** The row of the same run this one is divided by, per engine. */
  floor?: Row;
}

const pick = (stats: SampleStats, statistic: "p95" | "median" | "max") => stats[statistic];

/** Prints each row as one line: both engines' median and p95 side by side, the target, and the ratio to the floor. */
export function printRows(title: string, rows: readonly Row[]): void {
  console.log(`\n${title}`);
  const width = Math.max(...rows.map((row) => row.name.length));
  for (const row of rows) {
    const statistic = row.statistic ?? "p95";
    const cells = ENGINES.map((engine) => {
      const stats = sampleStats(row.samples[engine]);
      const floor = row.floor ? pick(sampleStats(row.floor.samples[engine]), statistic) : 0;
      const ratio = row.floor && floor > 0 ? ` ×${(pick(stats, statistic) / floor).toFixed(1)} floor` : "";
      const target = typeof row.target === "number" ? row.target : row.target?.[engine];
      const over = target !== undefined && pick(stats, statistic) > target ? " (over)" : "";
      const worst = statistic === "max" ? ` max ${stats.max.toFixed(1)}` : "";
      return `${engine} median ${stats.median.toFixed(1)} p95 ${stats.p95.toFixed(1)}${worst} ms${ratio}${over}`;
    });
    const goal = row.target;
    const target =
      goal === undefined
        ? ""
        : typeof goal === "number"
          ? `   target ${statistic} ≤ ${goal} ms`
          : `   target ${statistic} ≤ ${ENGINES.map((engine) => `${goal[engine]} ms in ${engine}`).join(", ")}`;
    const n = ENGINES.map((engine) => row.samples[engine].length).join("/");
    console.log(`${row.name.padEnd(width)}   ${cells.join("   |   ")}${target}   (n=${n})`);
  }
}

/** Paces a scripted sequence (keys a person types), never to wait for the page. */
export const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** The machine's load averages over 1, 5 and 15 minutes, for a figure's heading: runs here share the machine. */
export const loadAverage = () =>
  loadavg()
    .map((value) => value.toFixed(1))
    .join(" ");
