// How one test run is judged: each suite's result file read into a tally,
// and one closing line "N passed, N failed, N skipped".
//
// The run leaves `suites.tsv` in the results directory, one line per suite:
// its name, its result file (relative to the directory), the exit status of its
// command ("not run" when it could not start) and an optional note (why it
// timed out or did not start). Besides its failed cases, a suite counts one
// failure for each of these:
//   - an error outside any case (a file that could not load, a failing
//     beforeAll, an unhandled error, a ctest test that could not run);
//   - no case that ran: every case skipped, or none at all; everything a full
//     run needs is prepared by the run itself, so nothing in it may skip;
//   - no result file;
//   - a command that failed (or timed out) while no failure was counted.
import { z } from "zod";

export interface Tally {
  passed: number;
  failed: number;
  skipped: number;
  /** Why failures were counted beyond the failed cases. */
  notes: string[];
}

const emptyTally = (): Tally => ({ passed: 0, failed: 0, skipped: 0, notes: [] });

function decodeXml(text: string): string {
  return text.replace(
    /&(lt|gt|quot|apos|amp);/g,
    (_, entity: string) => ({ lt: "<", gt: ">", quot: '"', apos: "'", amp: "&" })[entity] ?? "",
  );
}

// CTest's JUnit file. A test whose skip pattern matched is a skip; any other
// test that did not run (its program missing, a fixture failed) is a failure.
export function fromCtestJunit(xml: string): Tally {
  const tally = emptyTally();
  for (const match of xml.matchAll(/<testcase\b([^>]*?)(?:\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const attributes = match[1] ?? "";
    const body = match[2] ?? "";
    const name = decodeXml(/\bname="([^"]*)"/.exec(attributes)?.[1] ?? "?");
    const status = /\bstatus="([^"]*)"/.exec(attributes)?.[1] ?? "run";
    const skipMessage = /<skipped\b[^>]*?\bmessage="([^"]*)"/.exec(body)?.[1];
    if (status === "fail" || /<(failure|error)\b/.test(body)) tally.failed += 1;
    else if (status === "disabled") tally.skipped += 1;
    else if (status === "notrun" || skipMessage !== undefined) {
      if (skipMessage?.startsWith("SKIP_")) tally.skipped += 1;
      else {
        tally.failed += 1;
        tally.notes.push(`${name} did not run: ${decodeXml(skipMessage ?? "no reason given")}`);
      }
    } else tally.passed += 1;
  }
  return tally;
}

const gtestReport = z.object({
  failures: z.number(),
  testsuites: z.array(
    z.object({
      testsuite: z.array(
        z.object({
          status: z.string(),
          result: z.string().optional(),
          failures: z.array(z.unknown()).optional(),
        }),
      ),
    }),
  ),
});

// GoogleTest's own JSON output.
export function fromGtestJson(report: z.infer<typeof gtestReport>): Tally {
  const tally = emptyTally();
  for (const suite of report.testsuites) {
    for (const test of suite.testsuite) {
      if (test.failures?.length) tally.failed += 1;
      else if (test.status === "NOTRUN" || test.result === "SKIPPED") tally.skipped += 1;
      else tally.passed += 1;
    }
  }
  // Failures recorded outside a test (an environment's or a suite's set-up).
  if (report.failures > tally.failed) {
    tally.notes.push(`${report.failures - tally.failed} failure(s) outside a test`);
    tally.failed = report.failures;
  }
  return tally;
}

// What the Vitest tally reporter writes: its cases, and one line for each
// error outside a case.
const vitestTally = z.object({
  passed: z.number(),
  failed: z.number(),
  skipped: z.number(),
  errors: z.array(z.string()),
});
export type VitestTally = z.infer<typeof vitestTally>;

export function fromVitestTally(report: VitestTally): Tally {
  return {
    passed: report.passed,
    failed: report.failed + report.errors.length,
    skipped: report.skipped,
    notes: report.errors,
  };
}

export function readResult(file: string, text: string): Tally {
  if (file.endsWith(".xml")) return fromCtestJunit(text);
  const data: unknown = JSON.parse(text);
  const vitest = vitestTally.safeParse(data);
  if (vitest.success) return fromVitestTally(vitest.data);
  const gtest = gtestReport.safeParse(data);
  if (gtest.success) return fromGtestJson(gtest.data);
  throw new Error("not a result file this summary knows");
}

export interface SuiteRecord {
  name: string;
  resultFile: string;
  exitStatus: number;
  note: string;
}

export function parseSuites(text: string): SuiteRecord[] {
  return text
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const [name = "", resultFile = "", exitStatus = "", note = ""] = line.split("\t");
      return { name, resultFile, exitStatus: Number.parseInt(exitStatus, 10), note };
    });
}

/** The suite's tally with the failures its run adds to its cases. */
export function judgeSuite(suite: SuiteRecord, result: string | undefined): Tally {
  if (Number.isNaN(suite.exitStatus)) return { passed: 0, failed: 1, skipped: 0, notes: [suite.note || "it did not run"] };
  let tally: Tally;
  if (result === undefined || result.trim() === "") {
    tally = emptyTally();
    tally.failed = 1;
    tally.notes.push("it left no results");
  } else {
    try {
      tally = readResult(suite.resultFile, result);
    } catch (error) {
      tally = emptyTally();
      tally.failed = 1;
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
