import { describe, expect, it } from "vitest";
import { closingLine, judgeSuite, type SuiteRecord } from "./test-results.ts";

const suite = (resultFile: string, exitStatus = 0, note = ""): SuiteRecord => ({ name: "suite", resultFile, exitStatus, note });

// CTest's JUnit shape: a skip pattern's match, a missing program, a timeout.
const junit = (...cases: string[]) =>
  `<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)">\n${cases.join("\n")}\n</testsuite>`;
const ctestCase = (name: string, status: string, body = "") =>
  `<testcase name="${name}" classname="${name}" time="0.1" status="${status}">${body}<system-out>out</system-out></testcase>`;

const gtest = (...tests: object[]) =>
  JSON.stringify({
    tests: tests.length,
    failures: tests.filter((test) => "failures" in test).length,
    testsuites: [{ name: "Suite", testsuite: tests }],
  });
const completed = { name: "a", status: "RUN", result: "COMPLETED" };
const skipped = { name: "b", status: "RUN", result: "SKIPPED" };
const failed = { name: "c", status: "RUN", result: "COMPLETED", failures: [{ failure: "x", type: "" }] };

const vitest = (passed: number, failedCases: number, skippedCases: number, errors: string[] = []) =>
  JSON.stringify({ passed, failed: failedCases, skipped: skippedCases, errors });

describe("judging one suite", () => {
  it.each([
    {
      name: "ctest: passed, failed, skipped by pattern, timed out",
      file: "native.xml",
      text: junit(
        ctestCase("A.Passes", "run"),
        ctestCase("A.Fails", "fail", '<failure message=""/>'),
        ctestCase("A.Skips", "notrun", '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'),
        ctestCase("A.Hangs", "fail", '<failure message="Timeout"/>'),
      ),
      expected: { passed: 1, failed: 2, skipped: 1, notes: [] },
    },
    {
      name: "ctest: a test that could not run is a failure",
      file: "native.xml",
      text: junit(
        ctestCase("A.Passes", "run"),
        ctestCase("A.Gone", "notrun", '<skipped message="Unable to find executable: vindra_tests"/>'),
      ),
      expected: { passed: 1, failed: 1, skipped: 0, notes: ["A.Gone did not run: Unable to find executable: vindra_tests"] },
    },
    {
      name: "googletest: skipped cases apart from passed ones",
      file: "auth.json",
      text: gtest(completed, skipped, failed),
      expected: { passed: 1, failed: 1, skipped: 1, notes: [] },
    },
    {
      name: "googletest: every case skipped is a failure",
      file: "auth.json",
      text: gtest(skipped, skipped),
      expected: { passed: 0, failed: 1, skipped: 2, notes: ["every case skipped"] },
    },
    {
      name: "vitest: each error outside a case is a failure",
      file: "web.json",
      text: vitest(3, 0, 1, ["a.test.ts > hooks: setup broke", "unhandled error: late boom"]),
      expected: { passed: 3, failed: 2, skipped: 1, notes: ["a.test.ts > hooks: setup broke", "unhandled error: late boom"] },
    },
    {
      name: "vitest: no case at all is a failure",
      file: "web.json",
      text: vitest(0, 0, 0),
      expected: { passed: 0, failed: 1, skipped: 0, notes: ["no case ran"] },
    },
  ])("$name", ({ file, text, expected }) => {
    expect(judgeSuite(suite(file), text)).toEqual(expected);
  });

  it.each([
    {
      name: "a failed command with no failed case counts once",
      record: suite("web.json", 1),
      text: vitest(5, 0, 0),
      expected: { passed: 5, failed: 1, skipped: 0, notes: ["it exited with status 1"] },
    },
    {
      name: "a failed command whose cases failed adds nothing",
      record: suite("web.json", 1),
      text: vitest(5, 2, 0),
      expected: { passed: 5, failed: 2, skipped: 0, notes: [] },
    },
    {
      name: "a timed-out suite without results",
      record: suite("e2e.json", 124, "timed out after 1800 s"),
      text: undefined,
      expected: { passed: 0, failed: 1, skipped: 0, notes: ["timed out after 1800 s", "it left no results"] },
    },
    {
      name: "a suite that could not start",
      record: { name: "end-to-end tests", resultFile: "", exitStatus: Number.NaN, note: "127.0.0.1:5000 is held" },
      text: undefined,
      expected: { passed: 0, failed: 1, skipped: 0, notes: ["127.0.0.1:5000 is held"] },
    },
    {
      name: "results that cannot be read",
      record: suite("web.json"),
      text: "{ not json",
      expected: { passed: 0, failed: 1, skipped: 0, notes: [expect.stringMatching(/^its results could not be read: /)] },
    },
  ])("$name", ({ record, text, expected }) => {
    expect(judgeSuite(record, text)).toEqual(expected);
  });

  it("closes with the three counts in a fixed form", () => {
    expect(closingLine({ passed: 12, failed: 0, skipped: 3 })).toBe("12 passed, 0 failed, 3 skipped");
  });
});
