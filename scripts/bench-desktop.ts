// Start-up and idle-memory figures of the real program, and the asset
// serving benchmark, printed as plain lines.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const buildDir = resolve(process.argv[2] ?? "build/shell");
const runs = 10;

function freshHome(): NodeJS.ProcessEnv {
  const home = mkdtempSync(join(tmpdir(), "vindra-bench-"));
  return { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, "config"), XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") };
}

function timeToLoad(command: string, args: string[], env: NodeJS.ProcessEnv): Promise<number> {
  return new Promise((done, fail) => {
    const started = process.hrtime.bigint();
    const child = spawn(command, args, { env, stdio: ["ignore", "ignore", "pipe"] });
    let seen = false;
    child.stderr.on("data", (chunk: Buffer) => {
      if (!seen && chunk.toString().includes("page-load-finished")) {
        seen = true;
        done(Number(process.hrtime.bigint() - started) / 1e6);
      }
    });
    child.on("exit", (code) => {
      if (!seen) fail(new Error(`${command} exited with ${code} before loading`));
    });
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

// Resident and proportional (shared pages split between sharers) size of a
// process and all its descendants, in KiB.
function treeMemoryKiB(pid: number): { rss: number; pss: number } {
  const children = new Map<number, number[]>();
  const rss = new Map<number, number>();
  const pss = new Map<number, number>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, "utf8");
      const ppid = Number(/PPid:\s+(\d+)/.exec(status)?.[1]);
      const kib = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
      rss.set(Number(entry), kib);
      const rollup = readFileSync(`/proc/${entry}/smaps_rollup`, "utf8");
      pss.set(Number(entry), Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0));
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // The process ended while we looked.
    }
  }
  const total = { rss: 0, pss: 0 };
  const stack = [pid];
  while (stack.length) {
    const current = stack.pop()!;
    total.rss += rss.get(current) ?? 0;
    total.pss += pss.get(current) ?? 0;
    stack.push(...(children.get(current) ?? []));
  }
  return total;
}

async function main(): Promise<void> {
  const program = join(buildDir, "vindra");
  const bare = join(buildDir, "vindra_bare_webview");
  const dist = resolve("web/dist");
  const ours: number[] = [];
  const baseline: number[] = [];
  for (let i = 0; i < runs; i++) {
    // Interleaved, so both see the same machine.
    baseline.push(await timeToLoad(bare, [dist], freshHome()));
    ours.push(await timeToLoad(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" }));
  }
  const ratio = median(ours) / median(baseline);
  console.log(`start-up to main page loaded: ${median(ours).toFixed(0)} ms median of ${runs} (bare WebKitGTK window: ${median(baseline).toFixed(0)} ms); ratio ${ratio.toFixed(2)}`);

  const env = freshHome();
  const child = spawn(program, [], { env, stdio: "ignore" });
  await new Promise((r) => setTimeout(r, 6000));
  const memory = treeMemoryKiB(child.pid!);
  console.log(
    `idle memory after start: ${(memory.rss / 1024).toFixed(1)} MiB resident, ${(memory.pss / 1024).toFixed(1)} MiB proportional (UI, web and network processes)`,
  );
  child.kill("SIGTERM");
  rmSync(env.HOME!, { recursive: true, force: true });

  const assets = spawnSync(join(buildDir, "vindra_bench"), ["--benchmark_min_time=0.5"], { encoding: "utf8" });
  process.stdout.write(assets.stdout);
}

void main();
