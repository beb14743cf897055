// The rules of the end-to-end run: the order of its queue of files, and one tally made of the files' own.
import type { VitestTally } from "./test-results.ts";

export interface QueuedFile {
  file: string;
  /** What the file took in the last run, when known. */
  seconds: number | undefined;
  /** Its size in bytes: the guess for a file never measured. */
  size: number;
  /** True when it drives the program's web view through WebDriver, where each action costs several times more. */
  drivesWebView: boolean;
}

/** How many times longer per byte a file driving the program's web view took than the others, as measured. */
export const WEB_VIEW_WEIGHT = 8;

/**
 * The longest files first, so that no shard is left with a long one at the end. A file never measured is
 * guessed from its size, weighed by WEB_VIEW_WEIGHT when it drives the web view, at the seconds per weighed
 * byte the measured files took (or by weighed size alone).
 */
export function queueOrder(files: readonly QueuedFile[]): string[] {
  const weighed = (entry: QueuedFile) => entry.size * (entry.drivesWebView ? WEB_VIEW_WEIGHT : 1);
  const measured = files.filter((entry) => entry.seconds !== undefined);
  const perByte =
    measured.reduce((sum, entry) => sum + entry.seconds!, 0) /
      Math.max(
        1,
        measured.reduce((sum, entry) => sum + weighed(entry), 0),
      ) || 1;
  const estimate = (entry: QueuedFile) => entry.seconds ?? weighed(entry) * perByte;
  return [...files].sort((a, b) => estimate(b) - estimate(a) || a.file.localeCompare(b.file)).map((entry) => entry.file);
}

export interface FileOutcome {
  file: string;
  tally: VitestTally | undefined;
  status: number | null;
  timedOut: boolean;
}

/** The files' tallies as one; a file that ended badly without saying why in its tally counts once more. */
export function mergeTallies(runs: readonly FileOutcome[], limitSeconds: number): VitestTally {
  const merged: VitestTally = { passed: 0, failed: 0, skipped: 0, errors: [], notes: [], skips: [], files: [] };
  for (const run of [...runs].sort((a, b) => a.file.localeCompare(b.file))) {
    const stopped = run.timedOut ? `stopped at its limit of ${limitSeconds} s; ` : "";
    if (!run.tally) {
      merged.errors.push(`${run.file}: ${stopped}it left no results (exit status ${run.status ?? "none"})`);
      continue;
    }
    merged.passed += run.tally.passed;
    merged.failed += run.tally.failed;
    merged.skipped += run.tally.skipped;
    merged.errors.push(...run.tally.errors);
    merged.notes.push(...run.tally.notes);
    merged.skips.push(...run.tally.skips);
    merged.files.push(...run.tally.files);
    const counted = run.tally.failed + run.tally.errors.length > 0;
    if (run.timedOut) merged.errors.push(`${run.file}: ${stopped}its results are those it had`);
    else if (run.status !== 0 && !counted) merged.errors.push(`${run.file}: it exited with status ${run.status ?? "none"}`);
  }
  return merged;
}
