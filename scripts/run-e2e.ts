// Runs the end-to-end test files side by side: a few at a time (one per shard), each file in a Vitest run of
// its own, in a private network namespace of its own (the fixed ports the program is built with are then
// free in every one), starting its own displays as it needs them. The files wait in one queue, the longest
// first as the last run measured them, so the shards end close together. Writes one tally of all files,
// in the tally reporter's form, to the result file.
//
//   run-e2e.ts <result file> --shards N [--wrap "unshare --net"] [--file-limit seconds] [file filters...]
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { duration, type VitestTally } from "./test-results.ts";
import { mergeTallies, queueOrder } from "./e2e-queue.ts";

const REPOSITORY = fileURLToPath(new URL("..", import.meta.url));
const TESTS = join(REPOSITORY, "e2e/tests");
const VITEST = join(REPOSITORY, "node_modules/.bin/vitest");
const REPORTER = join(REPOSITORY, "scripts/vitest-tally-reporter.ts");
/** What each file took in the last run, to order the queue (kept with the build, never committed). */
const DURATIONS = join(REPOSITORY, "build/e2e-durations.json");

interface FileRun {
  file: string;
  tally: VitestTally | undefined;
  status: number | null;
  seconds: number;
  timedOut: boolean;
}

function testFiles(directory: string): string[] {
  return readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const path = join(directory, entry.name);
    if (entry.isDirectory()) return testFiles(path);
    return entry.name.endsWith(".test.ts") ? [path] : [];
  });
}

function readDurations(): Record<string, number> {
  try {
    return JSON.parse(readFileSync(DURATIONS, "utf8")) as Record<string, number>;
  } catch {
    return {};
  }
}

async function runFile(file: string, wrap: string[], limitSeconds: number, results: string): Promise<FileRun> {
  const name = relative(REPOSITORY, file);
  const output = join(results, `${name.replaceAll("/", "_")}.json`);
  const command = [
    ...wrap,
    ...(wrap.length ? ["sh", "-c", 'ip link set lo up && exec "$@"', "sh"] : []),
    VITEST,
    "run",
    "--root",
    "e2e",
    relative(join(REPOSITORY, "e2e"), file),
    "--reporter=default",
    `--reporter=${REPORTER}`,
    `--outputFile=${output}`,
  ];
  const started = Date.now();
  // A group of its own: whatever the file leaves running is ended with it.
  const child = spawn(command[0]!, command.slice(1), {
    cwd: REPOSITORY,
    detached: true,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let log = "";
  child.stdout.on("data", (chunk: Buffer) => (log += chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => (log += chunk.toString()));
  let timedOut = false;
  const endGroup = (signal: NodeJS.Signals) => {
    try {
      process.kill(-child.pid!, signal);
    } catch {
      // The group has ended.
    }
  };
  const limit = setTimeout(() => {
    timedOut = true;
    endGroup("SIGTERM");
    setTimeout(() => endGroup("SIGKILL"), 30_000).unref();
  }, limitSeconds * 1000);
  const [status] = (await once(child, "exit")) as [number | null];
  clearTimeout(limit);
  endGroup("SIGKILL");
  const seconds = Math.round((Date.now() - started) / 1000);
  let tally: VitestTally | undefined;
  try {
    tally = JSON.parse(readFileSync(output, "utf8")) as VitestTally;
  } catch {
    tally = undefined;
  }
  process.stdout.write(`--- ${name} (${duration(seconds)})\n${log.trimEnd()}\n`);
  return { file: name, tally, status, seconds, timedOut };
}

async function main(): Promise<number> {
  const { values, positionals } = parseArgs({
    allowPositionals: true,
    options: { shards: { type: "string" }, wrap: { type: "string" }, "file-limit": { type: "string" } },
  });
  const resultFile = positionals[0];
  if (!resultFile) {
    console.error('usage: run-e2e.ts <result file> --shards N [--wrap "unshare --net"] [--file-limit seconds] [file filters...]');
    return 2;
  }
  if (!process.env.VINDRA_BINARY) {
    console.error("VINDRA_BINARY must name the built program");
    return 2;
  }
  const wrap = values.wrap ? values.wrap.split(" ").filter(Boolean) : [];
  // Without private namespaces the files would share the fixed ports: one at a time.
  const shards = wrap.length ? Math.max(1, Number(values.shards ?? 1)) : 1;
  const limitSeconds = Number(values["file-limit"] ?? 1_200);

  // Filters, as Vitest takes them: a file runs when its path contains one.
  const filters = positionals.slice(1);
  const files = testFiles(TESTS).filter((file) => filters.length === 0 || filters.some((filter) => file.includes(filter)));
  const known = readDurations();
  const queue = queueOrder(
    files.map((file) => ({
      file,
      seconds: known[relative(REPOSITORY, file)],
      size: statSync(file).size,
      drivesWebView: /\bstartEngineSite\(/.test(readFileSync(file, "utf8")),
    })),
  );
  console.log(`${files.length} files in ${shards} shard(s)`);
  const results = mkdtempSync(join(tmpdir(), "vindra-e2e-"));
  const runs: FileRun[] = [];
  try {
    await Promise.all(
      Array.from({ length: shards }, async () => {
        for (let next = queue.shift(); next !== undefined; next = queue.shift()) {
          runs.push(await runFile(next, wrap, limitSeconds, results));
        }
      }),
    );
  } finally {
    rmSync(results, { recursive: true, force: true });
  }

  const tally = mergeTallies(runs, limitSeconds);
  mkdirSync(dirname(resultFile), { recursive: true });
  writeFileSync(resultFile, `${JSON.stringify(tally, null, 2)}\n`);
  if (existsSync(dirname(DURATIONS))) {
    // A run of some files keeps what the others took the last time.
    const durations = { ...known, ...Object.fromEntries(runs.map((run) => [run.file, run.seconds])) };
    writeFileSync(DURATIONS, `${JSON.stringify(durations, null, 2)}\n`);
  }
  return tally.failed + tally.errors.length > 0 ? 1 : 0;
}

void main().then((code) => process.exit(code));
