// A Vitest reporter that writes the run's tally to the file named by
// --outputFile: cases passed, failed and skipped, and every error that
// happened outside a case (a file that could not load, a failing beforeAll or
// afterAll, an unhandled rejection), each of which the summary counts as a
// failure. Vitest's own JSON report leaves the unhandled ones out.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";
import type { Reporter, SerializedError, TestModule, TestRunEndReason, Vitest } from "vitest/node";
import type { VitestTally } from "./test-results.ts";

function describe(error: SerializedError, where: string): string {
  const first = String(error.message ?? error.name ?? "error").split("\n")[0];
  return `${where}: ${first}`;
}

export default class TallyReporter implements Reporter {
  private outputFile = "";

  onInit(vitest: Vitest): void {
    const configured = vitest.config.outputFile;
    const file = typeof configured === "string" ? configured : configured?.tally;
    if (!file) throw new Error("the tally reporter needs --outputFile");
    this.outputFile = file;
  }

  onTestRunEnd(modules: ReadonlyArray<TestModule>, unhandled: ReadonlyArray<SerializedError>, reason: TestRunEndReason): void {
    const tally: VitestTally = { passed: 0, failed: 0, skipped: 0, errors: [] };
    for (const module of modules) {
      for (const error of module.errors()) tally.errors.push(describe(error, module.relativeModuleId));
      for (const suite of module.children.allSuites()) {
        for (const error of suite.errors()) tally.errors.push(describe(error, `${module.relativeModuleId} > ${suite.fullName}`));
      }
      for (const test of module.children.allTests()) {
        const state = test.result().state;
        // A case still pending at the end never finished: the run was cut short.
        if (state === "passed") tally.passed += 1;
        else if (state === "skipped") tally.skipped += 1;
        else tally.failed += 1;
      }
    }
    for (const error of unhandled) tally.errors.push(describe(error, "unhandled error"));
    if (reason === "interrupted") tally.errors.push("the run was interrupted");
    mkdirSync(dirname(this.outputFile), { recursive: true });
    writeFileSync(this.outputFile, `${JSON.stringify(tally, null, 2)}\n`);
  }
}
