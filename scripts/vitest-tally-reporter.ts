// A Vitest reporter that writes the run's tally to the file named by --outputFile: cases passed, failed (each
// failure named with its first error) and skipped (each skip with its reason), the test files that ran
// (relative to the working folder), and every error that happened outside a case (a file that could not load,
// a failing beforeAll or afterAll, an unhandled rejection, a worker that died), each of which the summary
// counts as a failure. Vitest's own JSON report leaves the unhandled ones out.
//
// It also watches the run. A case or hook still running well past its time limit has blocked its worker's
// event loop, where Vitest's own limit can no longer fire: its worker is ended, the case is named, and the
// other files go on. A worker that dies is named by its files and the way it ended. What such a worker was
// running, and which of its cases had passed, come from its own journal (see vitest-journal.ts).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative } from "node:path";
import type { Reporter, ReportedHookContext, SerializedError, TestCase, TestModule, TestRunEndReason, Vitest } from "vitest/node";
import type { VitestTally } from "./test-results.ts";
import { JOURNAL_FOLDER_VARIABLE, type Journal, journalFile, readJournal, SETTLE_LIMIT_MS } from "./vitest-journal.ts";
import { exitCause, type WorkerRecord, WorkerRegistry } from "./vitest-workers.ts";

/**
 * How far past its own limit a case or hook may run before it counts as blocked: its worker would have
 * reported the limit long before, however busy the machine.
 */
const blockedGrace = (limitMs: number, leastMs: number) => Math.max(leastMs, limitMs / 2);
const WATCH_EVERY_MS = 1_000;

export interface TallyReporterOptions {
  /** The least time past a limit before a case counts as blocked (30 s). */
  blockedGraceMs?: number;
}

interface Activity {
  /** The case or hook, as the tally names it. */
  name: string;
  hook: boolean;
  module: TestModule;
  since: number;
  limitMs: number;
}

const firstLine = (text: unknown) => String(text ?? "").split("\n")[0];

export default class TallyReporter implements Reporter {
  private readonly leastGraceMs: number;
  private outputFile = "";
  private root = "";
  private workers: WorkerRegistry | undefined;
  /** Where the workers keep their journals (for this run only). */
  private journals = "";
  private watch: NodeJS.Timeout | undefined;
  /** Cases and hooks that started and have not finished, by a key of their own. */
  private readonly running = new Map<string, Activity>();
  /** The longest a case or hook of each test file may take, as its project sets them. */
  private readonly limits = new Map<string, number>();

  constructor(options: TallyReporterOptions = {}) {
    this.leastGraceMs = options.blockedGraceMs ?? 30_000;
  }

  onInit(vitest: Vitest): void {
    const configured = vitest.config.outputFile;
    const file = typeof configured === "string" ? configured : configured?.tally;
    if (!file) throw new Error("the tally reporter needs --outputFile");
    this.outputFile = file;
    this.root = vitest.config.root;
    this.workers = WorkerRegistry.watch();
    // The workers are started after this, and take the variable with the rest of the environment.
    this.journals = mkdtempSync(join(tmpdir(), "vindra-journal-"));
    process.env[JOURNAL_FOLDER_VARIABLE] = this.journals;
    this.watch = setInterval(() => this.endBlockedWorkers(), WATCH_EVERY_MS);
    this.watch.unref();
    // Stopped from outside (the run's time limit): what has finished still counts, the rest fails.
    process.once("SIGTERM", () => {
      const tally = this.tallyOf(vitest.state.getTestModules(), []);
      const during = [...this.running.values()].map((activity) => activity.name);
      tally.errors.push(`the run was stopped from outside${during.length ? ` during ${during.join(", ")}` : ""}`);
      this.write(tally);
    });
  }

  onTestModuleQueued(module: TestModule): void {
    const { testTimeout, hookTimeout } = module.project.config;
    this.limits.set(module.moduleId, Math.max(testTimeout, hookTimeout));
  }

  onTestCaseReady(testCase: TestCase): void {
    this.running.set(testCase.id, {
      name: this.caseName(testCase),
      hook: false,
      module: testCase.module,
      since: Date.now(),
      limitMs: testCase.options.timeout ?? testCase.project.config.testTimeout,
    });
  }

  onTestCaseResult(testCase: TestCase): void {
    this.running.delete(testCase.id);
  }

  onHookStart(hook: ReportedHookContext): void {
    const entity = hook.entity;
    const module = entity.type === "module" ? entity : entity.module;
    this.running.set(`${entity.id} ${hook.name}`, {
      name: `${this.fileName(module)}${entity.type === "module" ? "" : ` > ${entity.fullName}`} > ${hook.name}`,
      hook: true,
      module,
      since: Date.now(),
      limitMs: module.project.config.hookTimeout,
    });
  }

  onHookEnd(hook: ReportedHookContext): void {
    this.running.delete(`${hook.entity.id} ${hook.name}`);
  }

  onTestRunEnd(modules: ReadonlyArray<TestModule>, unhandled: ReadonlyArray<SerializedError>, reason: TestRunEndReason): void {
    clearInterval(this.watch);
    const tally = this.tallyOf(modules, unhandled);
    if (reason === "interrupted") tally.errors.push("the run was interrupted");
    this.write(tally);
  }

  private tallyOf(modules: ReadonlyArray<TestModule>, unhandled: ReadonlyArray<SerializedError>): VitestTally {
    const tally: VitestTally = { passed: 0, failed: 0, skipped: 0, errors: [], notes: [], skips: [], files: [] };
    const journals = new Map((this.workers?.failed() ?? []).map((worker) => [worker, this.journalOf(worker)]));
    // How the cases of the workers that ended ended, as they wrote it themselves.
    const journaled = new Map([...journals.values()].flatMap((journal) => [...(journal?.ended ?? [])]));
    for (const module of modules) {
      // The files that ran, for the summary to find those expected that did not: with a case, or an error.
      if (module.children.allTests().next().done !== true || module.errors().length)
        tally.files.push(relative(process.cwd(), module.moduleId));
      for (const error of module.errors())
        tally.errors.push(`${this.fileName(module)}: ${firstLine(error.message ?? error.name)}`);
      for (const suite of module.children.allSuites()) {
        for (const error of suite.errors())
          tally.errors.push(`${this.fileName(module)} > ${suite.fullName}: ${firstLine(error.message)}`);
      }
      for (const test of module.children.allTests()) {
        const result = test.result();
        // A case still pending at the end never finished (the run was cut short), unless its worker wrote
        // that it passed before the worker ended.
        if (result.state === "passed" || (result.state === "pending" && journaled.get(test.id) === "pass")) tally.passed += 1;
        else if (result.state === "skipped") {
          tally.skipped += 1;
          tally.skips.push({ name: this.caseName(test), reason: result.note ?? "" });
        } else {
          tally.failed += 1;
          // Named with its first error, so the run's closing lines say what failed.
          if (result.state === "failed")
            tally.notes.push(`${this.caseName(test)} failed: ${firstLine(result.errors?.[0]?.message ?? "no error given")}`);
        }
      }
    }
    const workerErrors = unhandled.filter((error) => /^\[vitest-pool\]: Worker .* emitted error\./.test(String(error.message)));
    for (const error of unhandled) {
      if (workerErrors.includes(error)) continue;
      const where = [error.VITEST_TEST_PATH && relative(this.root, String(error.VITEST_TEST_PATH)), error.VITEST_TEST_NAME]
        .filter(Boolean)
        .join(" > ");
      tally.errors.push(`unhandled error${where ? ` in ${where}` : ""}: ${firstLine(error.message ?? error.name)}`);
    }
    this.endedWorkers(tally, modules, workerErrors.length, journals);
    return tally;
  }

  /**
   * Each worker that ended without being asked to, with its files, its cause and what it was running. Its
   * unfinished cases already count as failed; a worker that ended with none counts once here.
   */
  private endedWorkers(
    tally: VitestTally,
    modules: ReadonlyArray<TestModule>,
    reportedByVitest: number,
    journals: ReadonlyMap<WorkerRecord, Journal | undefined>,
  ): void {
    let explained = 0;
    for (const [worker, journal] of journals) {
      explained += 1;
      const cause = worker.endedBecause ?? `its worker ended unexpectedly (${exitCause(worker.exit!)})`;
      const own = modules.filter((module) => worker.files.includes(module.moduleId));
      const unfinished = own.flatMap((module) =>
        [...module.children.allTests()].filter(
          (test) => test.result().state === "pending" && journal?.ended.get(test.id) !== "pass",
        ),
      );
      const running = unfinished.find((test) => test.id === journal?.running);
      const during = [...this.running.values()].filter((activity) => worker.files.includes(activity.module.moduleId));
      // What it was running: as it wrote itself, else as last reported, else the first case that never finished.
      const what =
        (running && this.caseName(running)) ||
        during.map((activity) => activity.name).join(", ") ||
        (unfinished[0] && this.caseName(unfinished[0])) ||
        worker.files.map((file) => relative(this.root, file)).join(", ") ||
        "a test file";
      if (unfinished.length) tally.notes.push(`${what}: ${cause}`);
      else tally.errors.push(`${what}: ${cause}`);
    }
    // Vitest saw more workers die than were watched: name them as Vitest did, with no more to say.
    for (let left = reportedByVitest - explained; left > 0; left--) tally.errors.push("a test worker ended unexpectedly");
  }

  /**
   * Ends each worker silent for longer than anything it runs may take. A worker reports as it goes; one that
   * says nothing past the limit of what it runs (its case's own, else its files' longest) plus a grace has
   * its event loop blocked, where no limit of Vitest's can fire.
   */
  private endBlockedWorkers(): void {
    const now = Date.now();
    for (const worker of this.workers?.busy() ?? []) {
      const during = [...this.running.values()].filter((activity) => worker.files.includes(activity.module.moduleId));
      let limitMs = Math.max(
        ...during.map((activity) => activity.limitMs),
        ...worker.files.map((file) => this.limits.get(file) ?? 0),
      );
      const silentMs = now - Math.max(worker.lastHeard, ...during.map((activity) => activity.since));
      if (silentMs < limitMs + blockedGrace(limitMs, this.leastGraceMs)) continue;
      // A file waiting for what its cases left behind says nothing for as long as that wait may take.
      if (this.journalOf(worker)?.settling) limitMs = Math.max(limitMs, SETTLE_LIMIT_MS);
      if (silentMs < limitMs + blockedGrace(limitMs, this.leastGraceMs)) continue;
      const because = `it kept its worker busy past its limit of ${limitMs / 1000} s (${Math.round(silentMs / 1000)} s without a word)`;
      this.workers!.end(worker, `${because}, so the worker was ended`);
    }
  }

  private fileName(module: TestModule): string {
    return relative(this.root, module.moduleId);
  }

  private caseName(testCase: TestCase): string {
    return `${this.fileName(testCase.module)} > ${testCase.fullName}`;
  }

  private write(tally: VitestTally): void {
    mkdirSync(dirname(this.outputFile), { recursive: true });
    writeFileSync(this.outputFile, `${JSON.stringify(tally, null, 2)}\n`);
    rmSync(this.journals, { recursive: true, force: true });
  }

  private journalOf(worker: WorkerRecord): Journal | undefined {
    return worker.child.pid === undefined ? undefined : readJournal(journalFile(this.journals, worker.child.pid));
  }
}
