// Prints each suite's tally and time, and the run's closing line
// "N passed, N failed, N skipped"; exits 1 when anything failed.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { expectedFiles } from "./test-expectations.ts";
import { closingLine, duration, judgeSuite, parseSuites, type Tally } from "./test-results.ts";

function main(directory: string): number {
  const total: Tally = { passed: 0, failed: 0, skipped: 0, notes: [] };
  const listing = join(directory, "suites.tsv");
  const suites = existsSync(listing) ? parseSuites(readFileSync(listing, "utf8")) : [];
  if (suites.length === 0) {
    total.failed = 1;
    console.log("no suite ran");
  }
  for (const suite of suites) {
    const file = join(directory, suite.resultFile);
    // Paths of the expectations and of the results are the repository's, where the run works.
    const expected = suite.expects ? expectedFiles(suite.expects, process.cwd()) : [];
    const tally = judgeSuite(suite, suite.resultFile && existsSync(file) ? readFileSync(file, "utf8") : undefined, expected);
    console.log(`${suite.name}: ${closingLine(tally)} (${duration(suite.seconds)})`);
    for (const note of tally.notes) console.log(`  ${note}`);
    total.passed += tally.passed;
    total.failed += tally.failed;
    total.skipped += tally.skipped;
  }
  console.log(closingLine(total));
  return total.failed > 0 ? 1 : 0;
}

const directory = process.argv[2];
if (!directory) {
  console.error("usage: summarize-results <results directory>");
  process.exit(2);
}
process.exit(main(directory));
