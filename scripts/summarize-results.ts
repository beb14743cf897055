// Sums the result files of every suite into one line: "N passed, N failed".
// A suite that ran but left no result file counts as one failure.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

interface Tally {
  passed: number;
  failed: number;
}

function fromJunit(xml: string): Tally {
  const tally: Tally = { passed: 0, failed: 0 };
  for (const match of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const body = match[2] ?? "";
    if (/<(failure|error)\b/.test(body)) tally.failed += 1;
    else if (!/<skipped\b/.test(body)) tally.passed += 1;
  }
  return tally;
}

function fromJson(text: string): Tally {
  const data: unknown = JSON.parse(text);
  if (typeof data !== "object" || data === null) return { passed: 0, failed: 1 };
  const record = data as Record<string, unknown>;
  // Vitest's JSON reporter.
  if (typeof record.numPassedTests === "number" && typeof record.numFailedTests === "number") {
    const suiteFailures = typeof record.numFailedTestSuites === "number" ? record.numFailedTestSuites : 0;
    const failed = record.numFailedTests === 0 && suiteFailures > 0 ? suiteFailures : record.numFailedTests;
    return { passed: record.numPassedTests, failed };
  }
  // GoogleTest's JSON output.
  if (typeof record.tests === "number" && typeof record.failures === "number") {
    const disabled = typeof record.disabled === "number" ? record.disabled : 0;
    return { passed: record.tests - record.failures - disabled, failed: record.failures };
  }
  return { passed: 0, failed: 1 };
}

const directory = process.argv[2];
if (!directory) throw new Error("usage: summarize-results <results directory>");
const total: Tally = { passed: 0, failed: 0 };
for (const name of readdirSync(directory).sort()) {
  const text = readFileSync(join(directory, name), "utf8");
  let tally: Tally;
  try {
    tally = name.endsWith(".xml") ? fromJunit(text) : fromJson(text);
  } catch {
    tally = { passed: 0, failed: 1 };
  }
  console.log(`${name}: ${tally.passed} passed, ${tally.failed} failed`);
  total.passed += tally.passed;
  total.failed += tally.failed;
}
console.log(`${total.passed} passed, ${total.failed} failed`);
process.exit(total.failed > 0 ? 1 : 0);
