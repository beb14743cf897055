// The test run's own test: real Vitest runs over fixture projects that go wrong on purpose, their tallies,
// and the summary the full run prints of them. In fixtures/reporter, test files whose errors, blocked and
// crashed workers each must be counted and named, while the results of the others are kept; in
// fixtures/projects, a project whose include pattern matches none of its files.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { appendFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, expect, it } from "vitest";
import type { VitestTally } from "./test-results.ts";

const REPOSITORY = fileURLToPath(new URL("..", import.meta.url));

interface FixtureRun {
  name: string;
  resultFile: string;
  status: number | null;
  expects: string;
}

let results = "";
/** A Vitest run over a fixture root with the tally reporter, as the full run starts one. */
async function runFixtures(name: string, root: string, expects: string): Promise<FixtureRun> {
  const resultFile = `${name.replaceAll(" ", "-")}.json`;
  const run = spawn(
    join(REPOSITORY, "node_modules/.bin/vitest"),
    [
      "run",
      "--root",
      root,
      `--reporter=${join(REPOSITORY, "scripts/vitest-tally-reporter.ts")}`,
      `--outputFile=${join(results, resultFile)}`,
    ],
    { cwd: REPOSITORY, stdio: "ignore" },
  );
  const [status] = (await once(run, "exit")) as [number | null];
  return { name, resultFile, status, expects };
}

interface FixtureRuns {
  reporterFixtures: FixtureRun;
  projectFixtures: FixtureRun;
}
let runs: Promise<FixtureRuns> | undefined;

/**
 * Both fixture runs, started by the first case that needs them (a case, not a hook: the runner's watch gives
 * a case its own limit, and these runs take a while on a busy machine), with the listing the full run leaves
 * for its summary.
 */
function fixtureRuns(): Promise<FixtureRuns> {
  runs ??= (async () => {
    results = mkdtempSync(join(tmpdir(), "vindra-tally-"));
    const [reporterFixtures, projectFixtures] = await Promise.all([
      runFixtures("reporter fixtures", "scripts/fixtures/reporter", "vitest scripts/fixtures/reporter"),
      runFixtures("project fixtures", "scripts/fixtures/projects", "vitest scripts/fixtures/projects"),
    ]);
    for (const run of [reporterFixtures, projectFixtures])
      appendFileSync(join(results, "suites.tsv"), `${run.name}\t${run.resultFile}\t${run.status}\t\t1\t\t${run.expects}\n`);
    return { reporterFixtures, projectFixtures };
  })();
  return runs;
}

afterAll(() => {
  if (results) rmSync(results, { recursive: true, force: true });
});

it("names a failed case, counts every error left behind after a file, names a blocked case and a crashed worker, and keeps every other result", async () => {
  const { reporterFixtures } = await fixtureRuns();
  expect(reporterFixtures.status).toBe(1);
  const tally = JSON.parse(readFileSync(join(results, reporterFixtures.resultFile), "utf8")) as VitestTally;
  // Workers report in no set order.
  tally.errors.sort();
  tally.notes.sort();
  tally.files.sort();
  expect(tally).toEqual({
    // The case beside the blocked worker, the late timer's case, the three that leave errors behind, and the
    // three quick cases before the one that blocks.
    passed: 8,
    // The failed assertion, the two blocked cases, the case after the first, and the crashed one.
    failed: 5,
    skipped: 1,
    errors: [
      // Due 4 s after its case; after a timer of node:timers/promises; thrown in an I/O callback.
      "unhandled error in late-io.fixture.ts: late after a promised timer",
      "unhandled error in late-io.fixture.ts: late at 4 s",
      "unhandled error in late-io.fixture.ts: late in an I/O callback",
      "unhandled error in late.fixture.ts: late boom",
    ],
    notes: [
      expect.stringMatching(
        /^blocks-after-quick\.fixture\.ts > blocks its event loop after quick cases: it kept its worker busy past its limit of 0\.5 s \(\d+ s without a word\), so the worker was ended$/,
      ),
      expect.stringMatching(
        /^blocks\.fixture\.ts > blocks its event loop once under way: it kept its worker busy past its limit of 0\.5 s \(\d+ s without a word\), so the worker was ended$/,
      ),
      "crashes.fixture.ts > crashes its worker: its worker ended unexpectedly (killed by SIGSEGV)",
      "fails.fixture.ts > fails an assertion failed: expected 'drawn' to be 'blank' // Object.is equality",
    ],
    skips: [{ name: "late.fixture.ts > skips for a reason of its own", reason: "needs a display" }],
    files: ["blocks-after-quick", "blocks", "crashes", "fails", "late-io", "late", "passes"].map(
      (name) => `scripts/fixtures/reporter/${name}.fixture.ts`,
    ),
  });
}, 120_000);

it("turns the run red, naming the late errors, the blocked case and the project that ran nothing", async () => {
  const { projectFixtures } = await fixtureRuns();
  // A project matching nothing leaves Vitest's own exit status at 0.
  expect(projectFixtures.status).toBe(0);
  const summary = spawn(join(REPOSITORY, "node_modules/.bin/tsx"), ["scripts/summarize-results.ts", results], {
    cwd: REPOSITORY,
    stdio: ["ignore", "pipe", "inherit"],
  });
  let output = "";
  summary.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const [status] = (await once(summary, "exit")) as [number | null];
  expect(status).toBe(1);
  const lines = output.trimEnd().split("\n");
  expect(lines).toEqual(
    expect.arrayContaining([
      "reporter fixtures: 8 passed, 10 failed, 0 skipped (1 s)",
      "  unhandled error in late-io.fixture.ts: late at 4 s",
      expect.stringMatching(/^ {2}blocks-after-quick\.fixture\.ts > blocks its event loop after quick cases: /),
      "project fixtures: 1 passed, 1 failed, 0 skipped (1 s)",
      "  project scripts/fixtures/projects/lost ran no case: none of its 1 test files ran",
    ]),
  );
  // The closing line, in its fixed form.
  expect(lines.at(-1)).toBe("9 passed, 11 failed, 0 skipped");
}, 120_000);
