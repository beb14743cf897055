import { describe, expect, it } from "vitest";
import { mergeTallies, queueOrder } from "./e2e-queue.ts";
import { closingLine, duration, judgeSuite, parseSuites, type SuiteRecord, type VitestTally } from "./test-results.ts";
import { dependsOnTimeZone } from "./zone-tests.ts";

const suite = (resultFile: string, exitStatus = 0, note = "", expectedSkips: RegExp | null = null): SuiteRecord => ({
  name: "suite",
  resultFile,
  exitStatus,
  note,
  seconds: 1,
  expectedSkips,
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
  JSON.stringify({ passed, failed, skipped: fields.skips?.length ?? 0, errors: [], notes: [], skips: [], ...fields });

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
