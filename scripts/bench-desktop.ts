// Start-up and memory figures of the real program beside a bare WebKitGTK
// window loading the same index.html from a custom scheme, and the asset
// serving benchmark, printed as plain lines.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { descendants, removeHome } from "../e2e/src/processes.js";

const buildDir = resolve(process.argv[2] ?? "build/shell");
const program = join(buildDir, "vindra");
const bare = join(buildDir, "vindra_bare_webview");
const dist = resolve("web/dist");
const APP_ID = "app.vindra.desktop";
const startupRuns = 10;
const memoryRuns = 3;
// Time given to a process tree to settle before its memory is read.
const SETTLE_MS = 5000;
const STICKY_NOTES = 5;

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function freshHome(): NodeJS.ProcessEnv {
  const home = mkdtempSync(join(tmpdir(), "vindra-bench-"));
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
  };
}

// A started process and the moments (ms after exec) its markers appeared on standard error.
class Launched {
  readonly child: ChildProcess;
  private readonly started = process.hrtime.bigint();
  private readonly seen = new Map<string, number>();
  private text = "";

  constructor(
    command: string,
    args: string[],
    readonly env: NodeJS.ProcessEnv,
  ) {
    this.child = spawn(command, args, { env, stdio: ["ignore", "ignore", "pipe"] });
    this.child.stderr!.on("data", (chunk: Buffer) => {
      const now = Number(process.hrtime.bigint() - this.started) / 1e6;
      this.text += chunk.toString();
      for (const line of this.text.split("\n")) if (!this.seen.has(line)) this.seen.set(line, now);
    });
  }

  async marker(name: string, timeoutMs = 60_000): Promise<number> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const at = this.seen.get(name);
      if (at !== undefined) return at;
      if (this.child.exitCode !== null || this.child.signalCode !== null) throw new Error(`ended before "${name}": ${this.text}`);
      if (Date.now() > deadline) throw new Error(`no "${name}" within ${timeoutMs} ms: ${this.text}`);
      await sleep(2);
    }
  }

  async stop(): Promise<void> {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      const ended = once(this.child, "exit");
      this.child.kill("SIGTERM");
      const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
      await ended;
      clearTimeout(timer);
    }
    await removeHome(String(this.env.HOME));
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

interface TreeMemory {
  rss: number;
  pss: number;
  webProcesses: number;
}

// Resident and proportional (shared pages split between sharers) size of a
// process and all its descendants, in KiB, and how many web content processes it holds.
function treeMemory(pid: number): TreeMemory {
  const total: TreeMemory = { rss: 0, pss: 0, webProcesses: 0 };
  for (const member of [{ pid, name: "" }, ...descendants(pid)]) {
    try {
      const status = readFileSync(`/proc/${member.pid}/status`, "utf8");
      const rollup = readFileSync(`/proc/${member.pid}/smaps_rollup`, "utf8");
      total.rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
      total.pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      total.webProcesses += member.name.startsWith("WebKitWebProces") ? 1 : 0;
    } catch {
      // The process ended while we looked.
    }
  }
  return total;
}

// The memory of a process tree once it has settled: read after SETTLE_MS, then every second until two
// readings in a row are within 1% of each other (at most 20 more seconds), since a page frees what its
// start-up left behind only some time after it.
async function settledMemory(pid: number): Promise<TreeMemory> {
  await sleep(SETTLE_MS);
  let last = treeMemory(pid);
  for (let tries = 0; tries < 20; tries++) {
    await sleep(1000);
    const now = treeMemory(pid);
    const steady = Math.abs(now.pss - last.pss) <= last.pss * 0.01;
    last = now;
    if (steady) break;
  }
  return last;
}

function showSearch(env: NodeJS.ProcessEnv): void {
  const pressed = spawnSync("xdotool", ["key", "ctrl+shift+space"], { env });
  if (pressed.status !== 0) throw new Error(`xdotool: ${String(pressed.stderr)}`);
}

// A home whose settings reopen `count` sticky notes at start.
function homeWithStickyNotes(count: number): NodeJS.ProcessEnv {
  const env = freshHome();
  const dir = join(String(env.XDG_DATA_HOME), APP_ID);
  mkdirSync(dir, { recursive: true });
  const notes = Array.from({ length: count }, (_, at) => ({
    workspaceId: "bench",
    documentId: `note-${at + 1}`,
    pinned: false,
    open: true,
  }));
  writeFileSync(join(dir, "desktop-settings.json"), JSON.stringify({ stickyNotes: notes }, null, 2));
  return env;
}

async function startup(): Promise<void> {
  const load: number[] = [];
  const interactive: number[] = [];
  const baseline: number[] = [];
  for (let i = 0; i < startupRuns; i++) {
    // Interleaved, so both see the same machine.
    const yardstick = new Launched(bare, [dist], freshHome());
    baseline.push(await yardstick.marker("page-load-finished"));
    await yardstick.stop();
    const ours = new Launched(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" });
    load.push(await ours.marker("page-load-finished"));
    interactive.push(await ours.marker("sign-in-interactive"));
    await ours.stop();
  }
  const base = median(baseline);
  const line = (what: string, values: number[], target: number) =>
    console.log(
      `start-up, exec to ${what}: ${median(values).toFixed(0)} ms median of ${startupRuns} (bare WebKitGTK window loaded: ${base.toFixed(0)} ms); ratio ${(median(values) / base).toFixed(2)} (target ≤ ${target.toFixed(2)})`,
    );
  line("main page loaded", load, 1.1);
  line("sign-in screen interactive", interactive, 1.3);
}

type Scenario = "main" | "search" | "notes";

// Each of the program's trees is read beside the bare window, which stays open next to it the whole time,
// so both share the machine's state (pages of libraries shared with other programs count less towards
// the proportional size the more processes map them).
async function memory(): Promise<void> {
  const readings: Record<Scenario, { ours: TreeMemory; bare: TreeMemory }[]> = { main: [], search: [], notes: [] };
  for (let i = 0; i < memoryRuns; i++) {
    const yardstick = new Launched(bare, [dist], freshHome());
    await yardstick.marker("page-load-finished");
    const beside = async (scenario: Scenario, ours: Launched) => {
      const figures = await settledMemory(ours.child.pid!);
      readings[scenario].push({ ours: figures, bare: treeMemory(yardstick.child.pid!) });
    };

    const alone = new Launched(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" });
    await alone.marker("sign-in-interactive");
    await beside("main", alone);
    showSearch(alone.env);
    await beside("search", alone);
    await alone.stop();

    const notes = new Launched(program, [], { ...homeWithStickyNotes(STICKY_NOTES), VINDRA_STARTUP_PROBE: "1" });
    await notes.marker("sign-in-interactive");
    showSearch(notes.env);
    await beside("notes", notes);
    await notes.stop();
    await yardstick.stop();
  }
  const mib = (kib: number) => (kib / 1024).toFixed(1);
  const line = (what: string, scenario: Scenario, target?: number) => {
    const set = readings[scenario];
    const pss = median(set.map((r) => r.ours.pss));
    const rss = median(set.map((r) => r.ours.rss));
    const bareMedian = { pss: median(set.map((r) => r.bare.pss)), rss: median(set.map((r) => r.bare.rss)) };
    const pssRatio = median(set.map((r) => r.ours.pss / r.bare.pss));
    const rssRatio = median(set.map((r) => r.ours.rss / r.bare.rss));
    const web = Math.max(...set.map((r) => r.ours.webProcesses));
    const goal = target === undefined ? "" : ` (target ≤ ${target.toFixed(2)})`;
    console.log(
      `memory, ${what}: ${mib(pss)} MiB proportional beside the bare window's ${mib(bareMedian.pss)}, ratio ${pssRatio.toFixed(2)}${goal}; ` +
        `${mib(rss)} MiB resident beside ${mib(bareMedian.rss)}, ratio ${rssRatio.toFixed(2)}; ${web} web process${web === 1 ? "" : "es"} (medians of ${memoryRuns})`,
    );
  };
  line("main window alone", "main", 1.15);
  line("main + search window shown once", "search");
  line(`main + search + ${STICKY_NOTES} sticky notes`, "notes", 1.5);
}

async function main(): Promise<void> {
  await startup();
  await memory();
  const assets = spawnSync(join(buildDir, "vindra_bench"), ["--benchmark_min_time=0.5"], { encoding: "utf8" });
  process.stdout.write(assets.stdout);
}

void main().catch((error: unknown) => {
  console.error(error);
  process.exitCode = 1;
});
