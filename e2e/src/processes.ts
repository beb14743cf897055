// Child processes of a test, stopped together at the end.
import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import { once } from "node:events";
import { readFileSync, readdirSync, rmSync } from "node:fs";
import { createServer } from "node:net";

export interface Started {
  child: ChildProcess;
  output: () => string;
}

export function startProcess(command: string, args: string[], options: SpawnOptions = {}): Started {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  let output = "";
  child.stdout?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  return { child, output: () => output };
}

/**
 * The one limit of every wait in these tests: how long the program or the page may take to get where the
 * test waits for it (a window mapped, a request seen, a state shown). Generous, for a busy two-core machine;
 * a wait ends as soon as its event happens, so only a failure ever waits this long. Also the default of
 * expect.poll (see vitest.config.ts) and of the browser's own waits (see browser.ts).
 */
export const PATIENCE_MS = 60_000;

/** How often a wait probes, and the limit of a wait that is not a test's (a benchmark's long workload). */
export interface WaitOptions {
  intervalMs?: number;
  timeoutMs?: number;
}

/** Polls `probe` until it answers something other than undefined, for at most PATIENCE_MS unless told. */
export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined> | T | undefined,
  { intervalMs = 50, timeoutMs = PATIENCE_MS }: WaitOptions = {},
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

export async function stopProcess(child: ChildProcess, signal: NodeJS.Signals = "SIGTERM"): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, "exit");
  child.kill(signal);
  const timer = setTimeout(() => child.kill("SIGKILL"), 5_000);
  await exited;
  clearTimeout(timer);
}

export async function exitOf(child: ChildProcess): Promise<number | null> {
  if (child.exitCode !== null) return child.exitCode;
  const timer = setTimeout(() => child.kill("SIGKILL"), PATIENCE_MS);
  const [code] = (await once(child, "exit")) as [number | null];
  clearTimeout(timer);
  return code;
}

export async function freePort(): Promise<number> {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  const port = typeof address === "object" && address ? address.port : 0;
  server.close();
  await once(server, "close");
  return port;
}

/** Runs a command to its end; one that has not ended within PATIENCE_MS is killed, so a wait probing with it ends. */
export async function run(
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
): Promise<{ code: number | null; stdout: string; stderr: string; bytes: Buffer }> {
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
  const chunks: Buffer[] = [];
  let stderr = "";
  child.stdout.on("data", (chunk: Buffer) => chunks.push(chunk));
  child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  // The output is whole only once its pipes close, which may come after the exit.
  const closed = once(child, "close");
  const code = await exitOf(child);
  await closed;
  const bytes = Buffer.concat(chunks);
  return { code, stdout: bytes.toString(), stderr, bytes };
}

/** Every process descending from `pid`, with the name the kernel gives it (at most 15 characters). */
export function descendants(pid: number): { pid: number; name: string }[] {
  const children = new Map<number, { pid: number; name: string }[]>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, "utf8");
      const parent = Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]);
      const name = /^Name:\s+(.*)$/m.exec(status)?.[1] ?? "";
      children.set(parent, [...(children.get(parent) ?? []), { pid: Number(entry), name }]);
    } catch {
      // The process ended while we looked.
    }
  }
  const found: { pid: number; name: string }[] = [];
  const stack = [pid];
  while (stack.length) {
    for (const child of children.get(stack.pop()!) ?? []) {
      found.push(child);
      stack.push(child.pid);
    }
  }
  return found;
}

/** True while the process runs (a zombie has ended: only its parent's reaping is left). */
function running(pid: number): boolean {
  try {
    return !/^\d+ \(.*\) Z /.test(readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

/**
 * Waits until every one of `pids` has ended: a program's helper processes (a web view's, writing their shader
 * cache into HOME) may outlive it for a moment, and its HOME can be removed only after them.
 */
async function processesEnded(pids: readonly number[]): Promise<void> {
  await waitFor("the helper processes to end", () => (pids.some(running) ? undefined : true), { intervalMs: 20 });
}

/** The processes whose environment has HOME set to `home`: everything a test started in a private desktop. */
export function processesWithHome(home: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry) || Number(entry) === process.pid) continue;
    try {
      if (readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`HOME=${home}`)) found.push(Number(entry));
    } catch {
      // Ended, or not ours to read.
    }
  }
  return found;
}

/**
 * Ends processes that are not children of this one (a program its driver started): each is asked to quit
 * (SIGTERM), and killed if it is still there after PATIENCE_MS. Resolves once all are gone.
 */
export async function endProcesses(pids: readonly number[]): Promise<void> {
  const signal = (pid: number, name: NodeJS.Signals) => {
    try {
      process.kill(pid, name);
    } catch {
      // Gone meanwhile.
    }
  };
  pids.filter(running).forEach((pid) => signal(pid, "SIGTERM"));
  try {
    await processesEnded(pids);
  } catch {
    pids.filter(running).forEach((pid) => signal(pid, "SIGKILL"));
  }
}

/**
 * Removes a private HOME once every process that had it is gone. A web view's helpers can outlive their window and
 * keep writing their shader cache there for a moment, and some are not the window's descendants by then: waiting
 * for the processes of that HOME, then retrying the removal while a directory refills, lets a run end cleanly.
 */
export async function removeHome(home: string, root = home): Promise<void> {
  await processesEnded(processesWithHome(home));
  rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 50 });
}
