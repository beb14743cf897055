// A small W3C WebDriver client for WebKitWebDriver, which starts the program
// itself (with "--automation") or reaches one started with a remote inspector,
// and drives its web views.
import type { ChildProcess } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, readlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { descendants, endProcesses, freePort, startProcess, stopProcess, waitFor, type Started } from "./processes.js";

interface WireAnswer {
  value: unknown;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

export class WebDriverError extends Error {}

export class ProgramDriver {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    private session: string,
    private readonly capabilities: unknown,
    readonly driverOutput: () => string,
    // Set when the test started the program itself (see attach).
    readonly program?: Started,
  ) {}

  static async launch(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramDriver> {
    const { child, base, output } = await startDriver([], env);
    const capabilities = {
      capabilities: {
        alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } },
      },
    };
    return new ProgramDriver(child, base, await createSession(base, capabilities), capabilities, output);
  }

  /**
   * Starts the program itself with a remote inspector, and a driver that reaches it there. The driver
   * ends its session when a page's web content process ends; reconnect() then opens another one on the
   * same, still running program.
   */
  static async attach(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramDriver> {
    const inspector = `127.0.0.1:${await freePort()}`;
    const program = startProcess(binary, ["--automation", ...args], { env: { ...env, WEBKIT_INSPECTOR_SERVER: inspector } });
    const { child, base, output } = await startDriver([`--target=${inspector}`], env);
    const capabilities = { capabilities: { alwaysMatch: {} } };
    // The inspector listens once the program has started.
    const session = await waitFor("the program's inspector", () => createSession(base, capabilities).catch(() => undefined));
    return new ProgramDriver(child, base, session, capabilities, output, program);
  }

  async reconnect(): Promise<void> {
    // The driver lets an ended session go when it is next used, and takes a new one only then.
    await this.call("GET", "/window/handles").catch(() => undefined);
    this.session = await createSession(this.base, this.capabilities);
  }

  /** The process of the program the driver started: its one descendant running `binary` (a real path). */
  programPid(binary: string): number {
    const parents = new Map<number, number>();
    const running: number[] = [];
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const status = readFileSync(`/proc/${entry}/status`, "utf8");
        parents.set(Number(entry), Number(/PPid:\s+(\d+)/.exec(status)?.[1]));
        if (readlinkSync(`/proc/${entry}/exe`) === binary) running.push(Number(entry));
      } catch {
        // Gone, or not ours to read.
      }
    }
    const descends = (pid: number): boolean => {
      for (let current = pid; current > 1; current = parents.get(current) ?? 0) if (current === this.driver.pid) return true;
      return false;
    };
    const found = running.find(descends);
    if (found === undefined) throw new WebDriverError("the driven program's process was not found");
    return found;
  }

  private call(method: string, path: string, body?: unknown): Promise<unknown> {
    return wire(this.base, method, `/session/${this.session}${path}`, body);
  }

  async execute<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return (await this.call("POST", "/execute/sync", { script, args })) as T;
  }

  // Runs an async function body; `arguments` are the args, the last one is the callback.
  async executeAsync<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return (await this.call("POST", "/execute/async", { script, args })) as T;
  }

  // Calls a native command from the page: answers {ok, value} or {ok: false, error}.
  // Carried as JSON text, so the answer keeps its key order.
  async invoke(command: string, args: Record<string, unknown> = {}): Promise<{ ok: boolean; value?: unknown; error?: unknown }> {
    const text = await this.executeAsync<string>(
      `const done = arguments[arguments.length - 1];
       window.__VINDRA__.invoke(arguments[0], arguments[1])
         .then((value) => done(JSON.stringify({ ok: true, value })), (error) => done(JSON.stringify({ ok: false, error })));`,
      [command, args],
    );
    return JSON.parse(text) as { ok: boolean; value?: unknown; error?: unknown };
  }

  // A signed-out main window routes itself to the sign-in screen after its
  // page loads; scripts that must not race that navigation wait for it.
  async settledOnSignIn(): Promise<void> {
    await waitFor(
      "the main page's sign-in screen",
      async () =>
        (await this.execute<boolean>(
          "return location.pathname === '/login' && document.getElementById('root').childElementCount > 0;",
        )) || undefined,
    );
  }

  async title(): Promise<string> {
    return String(await this.call("GET", "/title"));
  }

  async url(): Promise<string> {
    return String(await this.call("GET", "/url"));
  }

  async navigate(url: string): Promise<void> {
    await this.call("POST", "/url", { url });
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from(String(await this.call("GET", "/screenshot")), "base64");
  }

  async windowHandles(): Promise<string[]> {
    return (await this.call("GET", "/window/handles")) as string[];
  }

  async switchToWindow(handle: string): Promise<void> {
    await this.call("POST", "/window", { handle });
  }

  async quit(): Promise<void> {
    // Closing the session closes "main", which may end the program before
    // the driver hears back. When closing fails (a window of the program
    // went away meanwhile), the driver ends without ending the program: what
    // it started is ended here, so no program outlives its test.
    const started = this.driver.pid === undefined ? [] : descendants(this.driver.pid).map(({ pid }) => pid);
    await wire(this.base, "DELETE", `/session/${this.session}`).catch(() => undefined);
    await stopProcess(this.driver);
    if (this.program) await stopProcess(this.program.child);
    await endProcesses(started);
  }
}

async function startDriver(
  args: string[],
  env: NodeJS.ProcessEnv,
): Promise<{ child: ChildProcess; base: string; output: () => string }> {
  const port = await freePort();
  const driver = startProcess("WebKitWebDriver", [`--port=${port}`, ...args], { env });
  const base = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver", async () => {
    try {
      const answer = await fetch(`${base}/status`);
      return answer.ok ? true : undefined;
    } catch {
      return undefined;
    }
  });
  return { child: driver.child, base, output: driver.output };
}

async function createSession(base: string, capabilities: unknown): Promise<string> {
  const created = await wire(base, "POST", "/session", capabilities);
  const sessionId = isRecord(created) ? created.sessionId : undefined;
  if (typeof sessionId !== "string") throw new WebDriverError(`no session: ${JSON.stringify(created)}`);
  return sessionId;
}

async function wire(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const answer = await fetch(`${base}${path}`, {
    method,
    headers: body === undefined ? undefined : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = (await answer.json()) as WireAnswer;
  if (!answer.ok) throw new WebDriverError(`${method} ${path}: ${JSON.stringify(parsed.value)}`);
  return parsed.value;
}

/** The handle of the program's window whose page address matches, once there is one. */
export async function findWindowHandle(driver: ProgramDriver, page: RegExp): Promise<string> {
  return waitFor(`a window on ${page}`, async () => {
    for (const handle of await driver.windowHandles()) {
      // A window may go away between the listing and the switch.
      const url = await driver
        .switchToWindow(handle)
        .then(() => driver.url())
        .catch(() => "");
      if (page.test(url)) return handle;
    }
    return undefined;
  });
}

/** Saves the current window as shown into `folder`, once its fonts are in and two frames were painted. */
export async function saveScreenshot(driver: ProgramDriver, folder: string, name: string): Promise<void> {
  await driver.executeAsync(
    `const done = arguments[arguments.length - 1];
     document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(true))));`,
  );
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, name), await driver.screenshot());
}
