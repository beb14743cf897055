// The program's own web views driven through WebKitWebDriver with the selenium-webdriver client: the driver
// starts the program itself (with "--automation") or reaches one started with a remote inspector.
import type { ChildProcess } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync, readlinkSync, realpathSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Capabilities, Key, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http";
import { descendants, endProcesses, freePort, run, startProcess, stopProcess, waitFor, type Started } from "./processes.js";
import { shownWindows } from "./program.js";

export class WebDriverError extends Error {}

/** How long a script handed to the page may run (benchmarks run long ones). */
const SCRIPT_TIMEOUT_MS = 180_000;

/** WebDriver key values of the key names tests use ("Enter", "Control", "ArrowDown", "KeyA", "Digit1", "a"). */
const KEYS: Record<string, string> = {
  Enter: Key.ENTER,
  Tab: Key.TAB,
  Escape: Key.ESCAPE,
  Backspace: Key.BACK_SPACE,
  Delete: Key.DELETE,
  Space: " ",
  F2: Key.F2,
  Home: Key.HOME,
  End: Key.END,
  PageUp: Key.PAGE_UP,
  PageDown: Key.PAGE_DOWN,
  ArrowUp: Key.ARROW_UP,
  ArrowDown: Key.ARROW_DOWN,
  ArrowLeft: Key.ARROW_LEFT,
  ArrowRight: Key.ARROW_RIGHT,
  Control: Key.CONTROL,
  Shift: Key.SHIFT,
  Alt: Key.ALT,
  Meta: Key.META,
};

export function webDriverKey(name: string): string {
  const known = KEYS[name];
  if (known !== undefined) return known;
  const code = /^(?:Key([A-Z])|Digit(\d))$/.exec(name);
  if (code) return (code[1] ?? code[2]!).toLowerCase();
  if ([...name].length === 1) return name;
  throw new WebDriverError(`no WebDriver key for "${name}"`);
}

export class ProgramDriver {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly executor: Executor,
    private current: WebDriver,
    private readonly capabilities: Record<string, unknown>,
    readonly driverOutput: () => string,
    private readonly env: NodeJS.ProcessEnv,
    private readonly binary: string,
    // Set when the test started the program itself (see attach).
    readonly program?: Started,
  ) {}

  static async launch(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramDriver> {
    const { child, executor, output } = await startDriver([], env);
    const capabilities = { "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } };
    const session = await createSession(executor, capabilities);
    return new ProgramDriver(child, executor, session, capabilities, output, env, binary);
  }

  /**
   * Starts the program itself with a remote inspector, and a driver that reaches it there. The driver
   * ends its session when a page's web content process ends; reconnect() then opens another one on the
   * same, still running program.
   */
  static async attach(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramDriver> {
    const inspector = `127.0.0.1:${await freePort()}`;
    const program = startProcess(binary, ["--automation", ...args], { env: { ...env, WEBKIT_INSPECTOR_SERVER: inspector } });
    const { child, executor, output } = await startDriver([`--target=${inspector}`], env);
    // The inspector listens once the program has started.
    const session = await waitFor("the program's inspector", () => createSession(executor, {}).catch(() => undefined));
    return new ProgramDriver(child, executor, session, {}, output, env, binary, program);
  }

  /** The client's session, for what these helpers do not cover (actions, elements). */
  get session(): WebDriver {
    return this.current;
  }

  async reconnect(): Promise<void> {
    // The driver lets an ended session go when it is next used, and takes a new one only then.
    await this.current.getAllWindowHandles().catch(() => undefined);
    this.current = await createSession(this.executor, this.capabilities);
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

  /** Runs a function body in the current window's page; `arguments` are the args. */
  async execute<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return (await this.current.executeScript(script, ...args)) as T;
  }

  /** Runs an async function body; `arguments` are the args, the last one is the callback. */
  async executeAsync<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return (await this.current.executeAsyncScript(script, ...args)) as T;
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

  title(): Promise<string> {
    return this.current.getTitle();
  }

  url(): Promise<string> {
    return this.current.getCurrentUrl();
  }

  /**
   * Loads `url` as a new document and returns once it has replaced the one shown. The driver's own answer
   * may come while the page it leaves is still current (seen in most loads on a busy machine), and a
   * script run then is cut off when the new page arrives.
   */
  async navigate(url: string): Promise<void> {
    const leaving = `leaving-${Math.random().toString(36).slice(2)}`;
    await this.execute("window.__vindraLeaving = arguments[0];", [leaving]);
    await this.current.get(url);
    // A probe that meets the change of page is asked again.
    await waitFor(`the page at ${url}`, () =>
      this.execute<unknown>("return window.__vindraLeaving ?? null;").then(
        (mark) => (mark === leaving ? undefined : true),
        () => undefined,
      ),
    );
  }

  /**
   * The current window as the X server shows it, as PNG: what a person sees there. Where the program draws its
   * pages without compositing (a machine without a GPU), WebKit's own snapshot of a view never completes.
   */
  async screenshot(): Promise<Buffer> {
    const window = await this.currentXWindow();
    const shot = await run("import", ["-window", window, "png:-"], this.env);
    if (shot.code !== 0) throw new WebDriverError(`import: ${shot.stderr}`);
    return shot.bytes;
  }

  /** The X window of the current one: the program's shown window of its size, and of its title where two are. */
  private async currentXWindow(): Promise<string> {
    const [{ width, height }, title] = await Promise.all([this.current.manage().window().getRect(), this.current.getTitle()]);
    const pid = this.program?.child.pid ?? this.programPid(realpathSync(this.binary));
    const fitting = (await shownWindows(this.env)).filter(
      (window) => window.pid === pid && window.width === width && window.height === height,
    );
    const found = fitting.length > 1 ? (fitting.find((each) => each.title === title) ?? fitting[0]) : fitting[0];
    if (!found) throw new WebDriverError(`no shown window of the program is ${width}×${height}`);
    return found.id;
  }

  windowHandles(): Promise<string[]> {
    return this.current.getAllWindowHandles();
  }

  switchToWindow(handle: string): Promise<void> {
    return this.current.switchTo().window(handle);
  }

  /** Presses a key or a chord ("Enter", "Control+Shift+z") in the focused page, as the keyboard would. */
  async press(chord: string): Promise<void> {
    const keys = chord.split(/\+(?!$)/).map(webDriverKey);
    const actions = this.current.actions({ async: true });
    for (const key of keys) actions.keyDown(key);
    for (const key of [...keys].reverse()) actions.keyUp(key);
    await actions.perform();
  }

  /** Types text key by key. */
  async type(text: string): Promise<void> {
    await this.current.actions({ async: true }).sendKeys(text).perform();
  }

  async quit(): Promise<void> {
    // Closing the session closes "main", which may end the program before
    // the driver hears back. When closing fails (a window of the program
    // went away meanwhile), the driver ends without ending the program: what
    // it started is ended here, so no program outlives its test.
    const started = this.driver.pid === undefined ? [] : descendants(this.driver.pid).map(({ pid }) => pid);
    await this.current.quit().catch(() => undefined);
    await stopProcess(this.driver);
    if (this.program) await stopProcess(this.program.child);
    await endProcesses(started);
  }
}

async function startDriver(
  args: string[],
  env: NodeJS.ProcessEnv,
): Promise<{ child: ChildProcess; executor: Executor; output: () => string }> {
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
  return { child: driver.child, executor: new Executor(new HttpClient(base)), output: driver.output };
}

async function createSession(executor: Executor, capabilities: Record<string, unknown>): Promise<WebDriver> {
  const session = WebDriver.createSession(executor, new Capabilities(new Map(Object.entries(capabilities))));
  try {
    await session.getSession();
    await session.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS });
  } catch (error) {
    throw new WebDriverError(`no session: ${error instanceof Error ? error.message : String(error)}`);
  }
  return session;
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
