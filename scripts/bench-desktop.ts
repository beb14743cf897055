// Start-up and memory figures of the real program beside a bare WebKitGTK
// window loading the same index.html from a custom scheme, and the asset
// serving benchmark, printed as plain lines.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { descendants } from "../e2e/src/processes.js";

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
    rmSync(String(this.env.HOME), { recursive: true, force: true });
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

async function memory(): Promise<void> {
  const figures: Record<"bare" | "main" | "search" | "notes", TreeMemory[]> = { bare: [], main: [], search: [], notes: [] };
  for (let i = 0; i < memoryRuns; i++) {
    const yardstick = new Launched(bare, [dist], freshHome());
    await yardstick.marker("page-load-finished");
    await sleep(SETTLE_MS);
    figures.bare.push(treeMemory(yardstick.child.pid!));
    await yardstick.stop();

    const alone = new Launched(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" });
    await alone.marker("sign-in-interactive");
    await sleep(SETTLE_MS);
    figures.main.push(treeMemory(alone.child.pid!));
    showSearch(alone.env);
    await sleep(SETTLE_MS);
    figures.search.push(treeMemory(alone.child.pid!));
    await alone.stop();

    const notes = new Launched(program, [], { ...homeWithStickyNotes(STICKY_NOTES), VINDRA_STARTUP_PROBE: "1" });
    await notes.marker("sign-in-interactive");
    showSearch(notes.env);
    await sleep(2 * SETTLE_MS);
    figures.notes.push(treeMemory(notes.child.pid!));
    await notes.stop();
  }
  const summary = (set: TreeMemory[]) => ({
    pss: median(set.map((m) => m.pss)) / 1024,
    rss: median(set.map((m) => m.rss)) / 1024,
    web: Math.max(...set.map((m) => m.webProcesses)),
  });
  const base = summary(figures.bare);
  console.log(
    `memory, bare WebKitGTK window after load: ${base.pss.toFixed(1)} MiB proportional, ${base.rss.toFixed(1)} MiB resident, ${base.web} web process (median of ${memoryRuns})`,
  );
  const line = (what: string, set: TreeMemory[], target?: number) => {
    const ours = summary(set);
    const goal = target === undefined ? "" : ` (target ≤ ${target.toFixed(2)})`;
    console.log(
      `memory, ${what}: ${ours.pss.toFixed(1)} MiB proportional, ratio ${(ours.pss / base.pss).toFixed(2)}${goal}; ${ours.rss.toFixed(1)} MiB resident, ratio ${(ours.rss / base.rss).toFixed(2)}; ${ours.web} web process${ours.web === 1 ? "" : "es"}`,
    );
  };
  line("main window alone", figures.main, 1.15);
  line("main + search window shown once", figures.search);
  line(`main + search + ${STICKY_NOTES} sticky notes`, figures.notes, 1.5);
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
