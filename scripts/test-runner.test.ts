// The tally of a real Vitest run over test files that go wrong on purpose (fixtures/reporter): what each
// left behind is counted and named, and the results of the others are kept.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";
import type { VitestTally } from "./test-results.ts";

const REPOSITORY = fileURLToPath(new URL("..", import.meta.url));

it("names a failed case, counts every error left behind after a file, names a blocked case and a crashed worker, and keeps every other result", async () => {
  const folder = mkdtempSync(join(tmpdir(), "vindra-tally-"));
  try {
    const output = join(folder, "tally.json");
    const run = spawn(
      join(REPOSITORY, "node_modules/.bin/vitest"),
      ["run", "--root", "scripts/fixtures/reporter", `--outputFile=${output}`],
      { cwd: REPOSITORY, stdio: "ignore" },
    );
    const [status] = (await once(run, "exit")) as [number | null];
    expect(status).toBe(1);
    const tally = JSON.parse(readFileSync(output, "utf8")) as VitestTally;
    // Workers report in no set order.
    tally.errors.sort();
    tally.notes.sort();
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
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}, 120_000);
