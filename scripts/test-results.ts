// How one test run is judged: each suite's result file read into a tally,
// and one closing line "N passed, N failed, N skipped".
//
// The run leaves `suites.tsv` in the results directory, one line per suite:
// its name, its result file (relative to the directory), the exit status of its
// command ("not run" when it could not start), an optional note (why it
// timed out or did not start), the seconds it took, the reasons of skips
// the suite expects (a regular expression; empty when it expects none), and
// what it is expected to run (see test-expectations.ts; empty for nothing).
// Besides its failed cases, a suite counts one failure for each of these:
//   - an error outside any case (a file that could not load, a failing
//     beforeAll, an unhandled error, a worker that died between cases, a
//     ctest test that could not run);
//   - a skipped case whose reason the suite does not name as expected: the
//     run prepares all that its suites need, so nothing else may skip;
//   - no case that ran: every case skipped, or none at all;
//   - each file (or Vitest project) it is expected to run that ran no case;
//   - no result file;
//   - a command that failed (or timed out) while no failure was counted.
// Each failed case is named in the notes with the start of its message.
import { z } from "zod";
import { type ExpectedFile, missingFromRun } from "./test-expectations.ts";

export interface Skip {
  name: string;
  reason: string;
}

export interface Tally {
  passed: number;
  failed: number;
  skipped: number;
  /** Why failures were counted beyond the failed cases, and what else the reader must know. */
  notes: string[];
}

/** A suite's cases, its skips still to be judged. */
interface Reading extends Tally {
  skips: Skip[];
  /** What ran, as the results name it: test files for Vitest, cases ("Suite.Name") for GoogleTest. */
  reported: string[];
}

const emptyReading = (): Reading => ({ passed: 0, failed: 0, skipped: 0, notes: [], skips: [], reported: [] });

function decodeXml(text: string): string {
  return text.replace(
    /&(lt|gt|quot|apos|amp|#x([0-9a-fA-F]+)|#([0-9]+));/g,
    (_, entity: string, hex?: string, decimal?: string) => {
      if (hex) return String.fromCodePoint(Number.parseInt(hex, 16));
      if (decimal) return String.fromCodePoint(Number.parseInt(decimal, 10));
      return { lt: "<", gt: ">", quot: '"', apos: "'", amp: "&" }[entity] ?? "";
    },
  );
}

const attribute = (attributes: string, name: string) => {
  const value = new RegExp(`\\b${name}="([^"]*)"`).exec(attributes)?.[1];
  return value === undefined ? undefined : decodeXml(value);
};

/** GoogleTest's own words for a skip, as it prints them: "<file>:<line>: Skipped", then the message. */
function gtestSkipMessage(output: string): string {
  return /: Skipped\n([\s\S]*?)\n\[ {2}SKIPPED \]/.exec(output)?.[1]?.trim() ?? "";
}

// CTest's JUnit file, or GoogleTest's own XML. In CTest's, a test whose skip
// pattern matched is a skip with GoogleTest's message in its output, and any
// other test that did not run (its program missing, a fixture failed) is a
// failure; in GoogleTest's, a skip carries its message.
export function fromTestXml(xml: string): Reading {
  const reading = emptyReading();
  for (const match of xml.matchAll(/<testcase\b([^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const attributes = match[1] ?? "";
    const body = match[2] ?? "";
    const suite = attribute(attributes, "classname");
    const test = attribute(attributes, "name") ?? "?";
    const name = suite && suite !== test ? `${suite}.${test}` : test;
    reading.reported.push(name);
    const status = attribute(attributes, "status") ?? "run";
    const result = attribute(attributes, "result");
    const skipMessage = /<skipped\b[^>]*?\bmessage="([^"]*)"/.exec(body)?.[1];
    if (status === "fail" || /<(failure|error)\b/.test(body)) {
      reading.failed += 1;
      // GoogleTest's message begins with the place on a line of its own: kept, on one line.
      const message = decodeXml(/<(?:failure|error)\b[^>]*?\bmessage="([^"]*)"/.exec(body)?.[1] ?? "")
        .replace(/\s+/g, " ")
        .trim()
        .slice(0, 200);
      reading.notes.push(`${name} failed${message ? `: ${message}` : ""}`);
    } else if (result === "skipped") {
      // GoogleTest's message begins with the place of the skip.
      reading.skips.push({ name, reason: decodeXml(skipMessage ?? "").replace(/^[^\n]*:\d+\n/, "") });
    } else if (status === "disabled") reading.skips.push({ name, reason: "disabled" });
    else if (status === "notrun" || skipMessage !== undefined) {
      if (skipMessage?.startsWith("SKIP_")) {
        const output = decodeXml(/<system-out>([\s\S]*?)<\/system-out>/.exec(body)?.[1] ?? "");
        reading.skips.push({ name, reason: gtestSkipMessage(output) });
      } else {
        reading.failed += 1;
        reading.notes.push(`${name} did not run: ${decodeXml(skipMessage ?? "no reason given")}`);
      }
    } else reading.passed += 1;
  }
  return reading;
}

// What the Vitest tally reporter writes: its cases, one line for each error
// outside a case, notes that count nothing, and the reason of each skip.
const vitestTally = z.object({
  passed: z.number(),
  failed: z.number(),
  skipped: z.number(),
  errors: z.array(z.string()),
  notes: z.array(z.string()),
  skips: z.array(z.object({ name: z.string(), reason: z.string() })),
  files: z.array(z.string()),
});
export type VitestTally = z.infer<typeof vitestTally>;

function fromVitestTally(report: VitestTally): Reading {
  return {
    passed: report.passed,
    failed: report.failed + report.errors.length,
    skipped: 0,
    notes: [...report.errors, ...report.notes],
    skips: report.skips,
    reported: report.files,
  };
}

export function readResult(file: string, text: string): Reading {
  if (file.endsWith(".xml")) return fromTestXml(text);
  const vitest = vitestTally.safeParse(JSON.parse(text));
  if (vitest.success) return fromVitestTally(vitest.data);
  throw new Error("not a result file this summary knows");
}

export interface SuiteRecord {
  name: string;
  resultFile: string;
  exitStatus: number;
  note: string;
  seconds: number;
  /** The reasons of skips the suite expects; null when it expects none. */
  expectedSkips: RegExp | null;
  /** What the suite is expected to run (see test-expectations.ts); empty when not said. */
  expects: string;
}

export function parseSuites(text: string): SuiteRecord[] {
  return text
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const [name = "", resultFile = "", exitStatus = "", note = "", seconds = "", expectedSkips = "", expects = ""] =
        line.split("\t");
      return {
        name,
        resultFile,
        exitStatus: Number.parseInt(exitStatus, 10),
        note,
        seconds: Number.parseInt(seconds, 10) || 0,
        expectedSkips: expectedSkips ? new RegExp(expectedSkips) : null,
        expects,
      };
    });
}

/** The suite's tally with the failures its run adds to its cases; `expected` the files it should have run. */
export function judgeSuite(suite: SuiteRecord, result: string | undefined, expected: readonly ExpectedFile[] = []): Tally {
  if (Number.isNaN(suite.exitStatus)) return { passed: 0, failed: 1, skipped: 0, notes: [suite.note || "it did not run"] };
  let tally: Tally;
  if (result === undefined || result.trim() === "") {
    tally = { passed: 0, failed: 1, skipped: 0, notes: ["it left no results"] };
  } else {
    try {
      const { skips, reported, ...reading } = readResult(suite.resultFile, result);
      tally = reading;
      const missing = missingFromRun(expected, reported);
      tally.failed += missing.length;
      tally.notes.push(...missing);
      for (const skip of skips) {
        if (suite.expectedSkips?.test(skip.reason)) {
          tally.skipped += 1;
        } else {
          tally.failed += 1;
          tally.notes.push(`${skip.name} skipped: ${skip.reason || "no reason given"}`);
        }
      }
    } catch (error) {
      tally = { passed: 0, failed: 1, skipped: 0, notes: [] };
      tally.notes.push(`its results could not be read: ${error instanceof Error ? error.message : String(error)}`);
    }
    if (tally.passed === 0 && tally.failed === 0) {
      tally.failed = 1;
      tally.notes.push(tally.skipped > 0 ? "every case skipped" : "no case ran");
    }
  }
  if (suite.note) tally.notes.unshift(suite.note);
  if (suite.exitStatus !== 0 && tally.failed === 0) {
    tally.failed = 1;
    tally.notes.push(`it exited with status ${suite.exitStatus}`);
  }
  return tally;
}

export const closingLine = (tally: Pick<Tally, "passed" | "failed" | "skipped">): string =>
  `${tally.passed} passed, ${tally.failed} failed, ${tally.skipped} skipped`;

/** A suite's time as people read it: "45 s", "3 min 05 s". */
export function duration(seconds: number): string {
  if (seconds < 60) return `${seconds} s`;
  return `${Math.floor(seconds / 60)} min ${String(seconds % 60).padStart(2, "0")} s`;
}
