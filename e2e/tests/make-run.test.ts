// `make run` as a person runs it from a terminal, on a private desktop: it opens the program against the
// development service, and the service ends with the program however the program ends, so the next run
// finds its port free.
import { spawn, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { existsSync } from "node:fs";
import { createServer, type Server } from "node:net";
import { dirname, join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { exitOf, run, waitFor } from "../src/processes.js";
import { closeWindow, programBinary, waitForWindow } from "../src/program.js";

const REPO = fileURLToPath(new URL("../..", import.meta.url));
const PORT = 5000;

interface MakeRun {
  child: ChildProcess;
  output: () => string;
}

/**
 * `make run`, or only the script it ends with (the build being done), in a process group of its own as a
 * terminal's foreground job: Ctrl+C reaches every process in it.
 */
function makeRun(env: NodeJS.ProcessEnv, scriptOnly = false): MakeRun {
  const [command, args] = scriptOnly
    ? ["bash", ["scripts/run-dev", programBinary()]]
    : ["make", ["--no-print-directory", "run", `BUILD_DIR=${relative(REPO, dirname(programBinary()))}`]];
  const child = spawn(command, args, {
    cwd: REPO,
    env,
    detached: true,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
  return { child, output: () => output };
}

async function listenOn(port: number): Promise<Server | undefined> {
  const server = createServer();
  const listening = once(server, "listening").then(() => true);
  const failed = once(server, "error").then(() => false);
  server.listen(port, "127.0.0.1");
  return (await Promise.race([listening, failed])) ? server : undefined;
}

async function portIsFree(port: number): Promise<boolean> {
  const server = await listenOn(port);
  if (!server) return false;
  server.close();
  await once(server, "close");
  return true;
}

async function programPid(env: NodeJS.ProcessEnv): Promise<number> {
  const window = await waitForWindow("Vindra", env);
  return Number((await run("xdotool", ["getwindowpid", window], env)).stdout.trim());
}

describe("make run", () => {
  let desktop: DesktopSession;
  let env: NodeJS.ProcessEnv;
  let current: MakeRun | undefined;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
    env = { ...desktop.env };
    delete env.MAKEFLAGS;
    delete env.MAKELEVEL;
    await waitFor(`port ${PORT} free`, async () => ((await portIsFree(PORT)) ? true : undefined), { intervalMs: 500 });
  });

  // A run a failed case left behind ends as with Ctrl+C, so the next case finds the port free.
  afterEach(async () => {
    const left = current;
    current = undefined;
    if (!left || left.child.exitCode !== null || left.child.signalCode !== null) return;
    const group = -(left.child.pid ?? 0);
    process.kill(group, "SIGINT");
    await exitOf(left.child);
    try {
      process.kill(group, "SIGKILL");
    } catch {
      // The whole group has ended.
    }
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  it.each([
    {
      ending: "the main window closed",
      // Closed as a person would: once the window shows (the program's process starts before it).
      end: async () => {
        await waitForWindow("Vindra", env);
        await closeWindow("Vindra", env);
      },
      status: 0,
      scriptOnly: false,
    },
    {
      ending: "Ctrl+C in the terminal",
      end: async (r: MakeRun) => process.kill(-(r.child.pid ?? 0), "SIGINT"),
      status: null,
      scriptOnly: false,
    },
    {
      ending: "a crash of the program",
      end: async () => process.kill(await programPid(env), "SIGKILL"),
      status: 128 + 9,
      scriptOnly: true,
    },
  ])("opens the program, and frees the service's port after $ending", async ({ end, status, scriptOnly }) => {
    const started = (current = makeRun(env, scriptOnly));
    await programPid(env);
    expect(started.output()).toContain(`Development service: http://127.0.0.1:${PORT}`);
    const store = join(String(env.XDG_DATA_HOME), "vindra-devservice", "store.db");
    expect(started.output()).toContain(`data: ${store}`);
    expect(existsSync(dirname(store))).toBe(true);

    await end(started);
    const code = await exitOf(started.child);
    if (status !== null) expect(code, started.output()).toBe(status);
    expect(await portIsFree(PORT)).toBe(true);
  });

  it("says in one sentence that the port is held by another program", async () => {
    const holder = await listenOn(PORT);
    try {
      const refused = (current = makeRun(env, true));
      expect(await exitOf(refused.child)).not.toBe(0);
      expect(refused.output()).toContain(
        `The development service could not start: port ${PORT} on 127.0.0.1 is already in use by another program.`,
      );
    } finally {
      holder?.close();
    }
  });
});
