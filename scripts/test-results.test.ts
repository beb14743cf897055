import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { mergeTallies, queueOrder } from "./e2e-queue.ts";
import { expectedFiles, passesGtestFilter } from "./test-expectations.ts";
import { closingLine, duration, judgeSuite, parseSuites, type SuiteRecord, type VitestTally } from "./test-results.ts";
import { dependsOnTimeZone } from "./zone-tests.ts";

const suite = (resultFile: string, exitStatus = 0, note = "", expectedSkips: RegExp | null = null): SuiteRecord => ({
  name: "suite",
  resultFile,
  exitStatus,
  note,
  seconds: 1,
  expectedSkips,
  expects: "",
});

// CTest's JUnit shape: a skip pattern's match (GoogleTest's message in the output), a missing program, a timeout.
const junit = (...cases: string[]) =>
  `<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)">\n${cases.join("\n")}\n</testsuite>`;
const ctestCase = (name: string, status: string, body = "") =>
  `<testcase name="${name}" classname="${name}" time="0.1" status="${status}">${body}<system-out>out</system-out></testcase>`;
const ctestSkip = (name: string, message: string) =>
  `<testcase name="${name}" classname="${name}" time="0.1" status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>` +
  `<system-out>[ RUN      ] ${name}\n/src/tests/a_test.cc:12: Skipped\n${message}\n\n[  SKIPPED ] ${name} (0 ms)\n</system-out></testcase>`;

// GoogleTest's own XML.
const gtestXml = (...cases: string[]) =>
  `<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="${cases.length}">\n${cases.join("\n")}\n</testsuites>`;
const gtestCase = (name: string, result: string, body = "") =>
  `<testcase name="${name}" status="run" result="${result}" classname="Suite">${body}</testcase>`;
const gtestSkipped = (name: string, message: string) =>
  gtestCase(name, "skipped", `<skipped message="/src/tests/a_test.cc:80&#x0A;${message}"><![CDATA[x]]></skipped>`);

const vitest = (passed: number, failed: number, fields: Partial<Omit<VitestTally, "passed" | "failed">> = {}) =>
  JSON.stringify({ passed, failed, skipped: fields.skips?.length ?? 0, errors: [], notes: [], skips: [], files: [], ...fields });

describe("judging one suite", () => {
  it.each([
    {
      name: "ctest: passed, failed, skipped for a reason the suite expects, timed out",
      record: suite("native.xml", 0, "", /^needs a display$/),
      text: junit(
        ctestCase("A.Passes", "run"),
        ctestCase("A.Fails", "fail", '<failure message=""/>'),
        ctestSkip("A.Skips", "needs a display"),
        ctestCase("A.Hangs", "fail", '<failure message="Timeout"/>'),
      ),
      expected: { passed: 1, failed: 2, skipped: 1, notes: ["A.Fails failed", "A.Hangs failed: Timeout"] },
    },
    {
      name: "ctest: a skip for a reason the suite does not expect is a failure, with the reason",
      record: suite("native.xml"),
      text: junit(ctestCase("A.Passes", "run"), ctestSkip("Gtk.Draws", "GTK could not open the display")),
      expected: { passed: 1, failed: 1, skipped: 0, notes: ["Gtk.Draws skipped: GTK could not open the display"] },
    },
    {
      name: "ctest: a test that could not run is a failure",
      record: suite("native.xml"),
      text: junit(
        ctestCase("A.Passes", "run"),
        ctestCase("A.Gone", "notrun", '<skipped message="Unable to find executable: vindra_tests"/>'),
      ),
      expected: { passed: 1, failed: 1, skipped: 0, notes: ["A.Gone did not run: Unable to find executable: vindra_tests"] },
    },
    {
      name: "googletest: a whole suite skipped without an expected reason is red, case by case",
      record: suite("auth.xml"),
      text: gtestXml(gtestSkipped("A", "needs a session bus"), gtestSkipped("B", "needs a session bus")),
      expected: {
        passed: 0,
        failed: 2,
        skipped: 0,
        notes: ["Suite.A skipped: needs a session bus", "Suite.B skipped: needs a session bus"],
      },
    },
    {
      name: "googletest: passed, failed, and a skip the suite expects",
      record: suite("auth.xml", 0, "", /session bus/),
      text: gtestXml(
        gtestCase("A", "completed"),
        gtestCase("B", "completed", '<failure message="a_test.cc:9&#x0A;Expected equality" type=""/>'),
        gtestSkipped("C", "needs a session bus"),
      ),
      expected: { passed: 1, failed: 1, skipped: 1, notes: ["Suite.B failed: a_test.cc:9 Expected equality"] },
    },
    {
      name: "googletest: every case skipped, even for an expected reason, is a failure",
      record: suite("auth.xml", 0, "", /.*/),
      text: gtestXml(gtestSkipped("A", "needs a session bus")),
      expected: { passed: 0, failed: 1, skipped: 1, notes: ["every case skipped"] },
    },
    {
      name: "vitest: each error outside a case is a failure; notes count nothing",
      record: suite("web.json"),
      text: vitest(3, 1, {
        errors: ["a.test.ts > hooks: setup broke", "unhandled error in b.test.ts: late boom"],
        notes: ["c.test.ts > hangs: its worker was ended"],
      }),
      expected: {
        passed: 3,
        failed: 3,
        skipped: 0,
        notes: [
          "a.test.ts > hooks: setup broke",
          "unhandled error in b.test.ts: late boom",
          "c.test.ts > hangs: its worker was ended",
        ],
      },
    },
    {
      name: "vitest: a skip without a reason is a failure",
      record: suite("web.json"),
      text: vitest(2, 0, { skips: [{ name: "a.test.ts > later", reason: "" }] }),
      expected: { passed: 2, failed: 1, skipped: 0, notes: ["a.test.ts > later skipped: no reason given"] },
    },
    {
      name: "vitest: no case at all is a failure",
      record: suite("web.json"),
      text: vitest(0, 0),
      expected: { passed: 0, failed: 1, skipped: 0, notes: ["no case ran"] },
    },
    {
      name: "a failed command with no failed case counts once",
      record: suite("web.json", 1),
      text: vitest(5, 0),
      expected: { passed: 5, failed: 1, skipped: 0, notes: ["it exited with status 1"] },
    },
    {
      name: "a failed command whose cases failed adds nothing",
      record: suite("web.json", 1),
      text: vitest(5, 2),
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
      record: { ...suite(""), exitStatus: Number.NaN, note: "127.0.0.1:5000 is held" },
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

  it("reads the suites' listing with their times and expected skips", () => {
    const [native, e2e] = parseSuites(
      "native unit tests\tnative.xml\t0\t\t95\tneeds a display\ne2e\te2e.json\t1\ttimed out\t2700\t\n",
    );
    expect(native).toMatchObject({ name: "native unit tests", exitStatus: 0, seconds: 95 });
    expect(native?.expectedSkips?.test("needs a display")).toBe(true);
    expect(e2e).toMatchObject({ exitStatus: 1, note: "timed out", seconds: 2700, expectedSkips: null });
  });

  it("closes with the three counts in a fixed form, and gives times in minutes and seconds", () => {
    expect(closingLine({ passed: 12, failed: 0, skipped: 3 })).toBe("12 passed, 0 failed, 3 skipped");
    expect([0, 59, 60, 725].map(duration)).toEqual(["0 s", "59 s", "1 min 00 s", "12 min 05 s"]);
  });
});

describe("what each suite is expected to run, from the tree", () => {
  const CASES = 'import { expect, it } from "vitest";\nit("holds", () => expect(1).toBe(1));\n';
  // Two Vitest projects, end-to-end files beside their helpers, and native tests.
  const tree: Record<string, string> = {
    "web/vitest.config.ts": "",
    "web/src/a.test.ts": `import { kindCases } from "./kinds.cases";\n${CASES}kindCases();\n`,
    // Cases written once for several test files: they run through the files that import them.
    "web/src/kinds.cases.ts": 'import { it } from "vitest";\nexport function kindCases() {\n  it("loads", () => {});\n}\n',
    "web/src/b.test.tsx": `import { describe, it } from "vitest";\ndescribe.each([1])("group", () => it("x", () => {}));\n`,
    "web/src/mount.ts": 'import { afterEach } from "vitest";\nexport const mount = () => afterEach(() => {});\n',
    "web/src/node_modules/dep/x.test.ts": CASES,
    "packages/kit/vitest.config.ts": "",
    "packages/kit/src/kit.test.ts": CASES,
    "scripts/vitest.config.ts": "",
    "scripts/tool.test.ts": CASES,
    "scripts/fixtures/fails.fixture.ts": CASES,
    "e2e/vitest.config.ts": "",
    "e2e/tests/opens.test.ts": CASES,
    "e2e/tests/renamed.ts": CASES,
    "e2e/tests/site.ts": "export const site = 1;\n",
    "shell/tests/a_test.cc": "TEST(Alpha, One) {}\nTEST_F(Alpha, Two) {}\n",
    "shell/tests/b_tests.cc": "TEST(Beta, One) {}\n",
    "shell/tests/auth_integration_test.cc": "TEST_F(AuthIntegrationTest, SignsIn) {}\n",
    "shell/tests/support.cc": "int helper() { return 1; }\n",
  };
  let repository = "";
  beforeAll(() => {
    repository = mkdtempSync(join(tmpdir(), "vindra-expects-"));
    for (const [path, text] of Object.entries(tree)) {
      mkdirSync(dirname(join(repository, path)), { recursive: true });
      writeFileSync(join(repository, path), text);
    }
  });
  afterAll(() => rmSync(repository, { recursive: true, force: true }));

  const judged = (expects: string, resultFile: string, result: string) =>
    judgeSuite({ ...suite(resultFile), expects }, result, expectedFiles(expects, repository));

  it("finds the files that define cases, whatever their names, and leaves out helpers, shared cases, fixtures and dependencies", () => {
    expect(expectedFiles("vitest web packages e2e scripts", repository)).toEqual([
      { file: "web/src/a.test.ts", project: "web", cases: [] },
      { file: "web/src/b.test.tsx", project: "web", cases: [] },
      { file: "packages/kit/src/kit.test.ts", project: "packages/kit", cases: [] },
      { file: "e2e/tests/opens.test.ts", project: "e2e", cases: [] },
      { file: "e2e/tests/renamed.ts", project: "e2e", cases: [] },
      { file: "scripts/tool.test.ts", project: "scripts", cases: [] },
    ]);
    expect(expectedFiles("gtest --filter=-AuthIntegrationTest.* shell/tests", repository).map((entry) => entry.file)).toEqual([
      "shell/tests/a_test.cc",
      "shell/tests/b_tests.cc",
    ]);
  });

  it.each([
    {
      name: "a project whose include pattern matches nothing is named once, as a whole",
      expects: "vitest web packages",
      text: vitest(3, 0, { files: ["packages/kit/src/kit.test.ts"] }),
      failed: 1,
      notes: ["project web ran no case: none of its 2 test files ran"],
    },
    {
      name: "an end-to-end file renamed away from the runner's pattern is named",
      expects: "vitest e2e/tests",
      text: vitest(2, 0, { files: ["e2e/tests/opens.test.ts"] }),
      failed: 1,
      notes: ["e2e/tests/renamed.ts ran no case"],
    },
    {
      name: "every file ran: nothing added",
      expects: "vitest web scripts",
      text: vitest(3, 0, { files: ["web/src/a.test.ts", "web/src/b.test.tsx", "scripts/tool.test.ts"] }),
      failed: 0,
      notes: [],
    },
    {
      name: "a native test file outside the build's pattern is named; the filtered-out suite is another's",
      expects: "gtest --filter=-AuthIntegrationTest.* shell/tests",
      text: junit(ctestCase("Alpha.One", "run"), ctestCase("Alpha.Two", "run")),
      failed: 1,
      notes: ["shell/tests/b_tests.cc ran no case"],
    },
    {
      name: "the sign-in suite expects only its own file",
      expects: "gtest --filter=AuthIntegrationTest.* shell/tests",
      text: gtestXml('<testcase name="SignsIn" status="run" result="completed" classname="AuthIntegrationTest"/>'),
      failed: 0,
      notes: [],
    },
  ])("$name", ({ expects, text, failed, notes }) => {
    const resultFile = text.startsWith("<") ? "native.xml" : "web.json";
    expect(judged(expects, resultFile, text)).toMatchObject({ failed, notes });
  });

  it.each([
    ["Alpha.One", "-AuthIntegrationTest.*", true],
    ["AuthIntegrationTest.SignsIn", "-AuthIntegrationTest.*", false],
    ["AuthIntegrationTest.SignsIn", "AuthIntegrationTest.*", true],
    ["Alpha.One", "AuthIntegrationTest.*:Beta.?ne", false],
    ["Beta.One", "AuthIntegrationTest.*:Beta.?ne", true],
  ])("GoogleTest's filter: %s against %s", (name, filter, passes) => {
    expect(passesGtestFilter(name, filter)).toBe(passes);
  });
});

describe("the end-to-end run", () => {
  it("queues the longest files first, guessing the unmeasured ones from their size", () => {
    expect(
      queueOrder([
        { file: "short", seconds: 10, size: 1_000, drivesWebView: false },
        { file: "new and large", seconds: undefined, size: 8_000, drivesWebView: false },
        { file: "long", seconds: 60, size: 2_000, drivesWebView: false },
        { file: "new and small", seconds: undefined, size: 100, drivesWebView: false },
      ]),
    ).toEqual(["new and large", "long", "short", "new and small"]);
    // Nothing measured (a fresh clone): a small file driving the web view goes before a larger one that does not.
    expect(
      queueOrder([
        { file: "a", seconds: undefined, size: 1, drivesWebView: false },
        { file: "b", seconds: undefined, size: 5, drivesWebView: false },
        { file: "web view", seconds: undefined, size: 2, drivesWebView: true },
      ]),
    ).toEqual(["web view", "b", "a"]);
  });

  it("makes one tally of the files', counting a file that ended badly without saying why", () => {
    const tally = (fields: Partial<VitestTally>): VitestTally => ({
      passed: 0,
      failed: 0,
      skipped: 0,
      errors: [],
      notes: [],
      skips: [],
      files: [],
      ...fields,
    });
    expect(
      mergeTallies(
        [
          {
            file: "b.test.ts",
            tally: tally({ passed: 4, failed: 1, notes: ["b > case: its worker was ended"] }),
            status: 1,
            timedOut: false,
          },
          { file: "a.test.ts", tally: tally({ passed: 2 }), status: 0, timedOut: false },
          { file: "c.test.ts", tally: undefined, status: null, timedOut: true },
          { file: "d.test.ts", tally: tally({ passed: 1 }), status: 1, timedOut: false },
          { file: "e.test.ts", tally: tally({ passed: 3 }), status: null, timedOut: true },
        ],
        1200,
      ),
    ).toEqual(
      tally({
        passed: 10,
        failed: 1,
        errors: [
          "c.test.ts: stopped at its limit of 1200 s; it left no results (exit status none)",
          "d.test.ts: it exited with status 1",
          "e.test.ts: stopped at its limit of 1200 s; its results are those it had",
        ],
        notes: ["b > case: its worker was ended"],
      }),
    );
  });
});

describe("the tests run in a second time zone", () => {
  it.each([
    ["a Date built", "const at = new Date(2026, 2, 2);", true],
    ["a date in the text", 'expect(label).toBe("2026-03-02");', true],
    ["a formatter", "new Intl.DateTimeFormat('pt-BR', { timeZone: 'UTC' })", true],
    ["the system time set", "vi.setSystemTime(0);", true],
    ["no date at all", 'expect(sum(1, 2)).toBe(3); const dated = "updatedAt";', false],
  ])("%s: %s", (_, source, expected) => {
    expect(dependsOnTimeZone(source)).toBe(expected);
  });
});
