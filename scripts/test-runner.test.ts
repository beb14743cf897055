// The tally of a real Vitest run over test files that go wrong on purpose (fixtures/reporter): what each
// left behind is counted and named, and the results of the others are kept.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";

const REPOSITORY = fileURLToPath(new URL("..", import.meta.url));

it("names a failed case, counts a late timer's error, names a blocked case and a crashed worker, and keeps every other result", async () => {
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
    expect(JSON.parse(readFileSync(output, "utf8"))).toEqual({
      // The case beside the blocked worker and the late timer's case passed; the skip is judged by the summary.
      passed: 2,
      // The failed assertion, the blocked case, the case after it, and the crashed one.
      failed: 4,
      skipped: 1,
      errors: ["unhandled error in late.fixture.ts: late boom"],
      notes: [
        "fails.fixture.ts > fails an assertion failed: expected 'drawn' to be 'blank' // Object.is equality",
        expect.stringMatching(
          /^blocks\.fixture\.ts > blocks its event loop once under way: it kept its worker busy past its limit of 0\.5 s \(\d+ s without a word\), so the worker was ended$/,
        ),
        "crashes.fixture.ts > crashes its worker: its worker ended unexpectedly (killed by SIGSEGV)",
      ],
      skips: [{ name: "late.fixture.ts > skips for a reason of its own", reason: "needs a display" }],
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}, 120_000);
