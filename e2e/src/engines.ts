// The built web client in the two engines it is measured in, behind one interface, so a test or a benchmark is
// written once and run in both: Chromium through playwright-core, and the program's own WebKitGTK web view
// through WebKitWebDriver. Both reach the development service at the address the client was built for
// (127.0.0.1:5000), which runs as a child process of the test.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { Button, Origin } from "selenium-webdriver";
import { registerTestBrowser } from "./browser-handler.js";
import { launchBrowser, type BrowserSession } from "./browser.js";
import { startTestService, type TestService } from "./browser-service.js";
import { serveStatic, WEB_DIST } from "./browser-static.js";
import { startDesktopSession, type DesktopSession } from "./desktop-session.js";
import { PATIENCE_MS, waitFor } from "./processes.js";
import { programBinary } from "./program.js";
import { installDesktopStandIn } from "./session-stand-in.js";
import { findWindowHandle, ProgramDriver, webDriverKey } from "./webdriver.js";

export type EngineName = "Chromium" | "WebKitGTK";
export const ENGINES: readonly EngineName[] = ["Chromium", "WebKitGTK"];

/** The port of the development service the built client and the program's policy name. */
export const CLIENT_SERVICE_PORT = 5000;
/** The size of the program's main window, which Chromium's viewport copies. */
export const VIEWPORT = { width: 1200, height: 800 } as const;
/** Where screenshots go: out/<folder>/<engine>/. */
const OUT = fileURLToPath(new URL("../../out/", import.meta.url));

/** The account every engine site is signed in as. */
export const ANA = { sub: "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", name: "Ana Souza", email: "ana.souza@vindra.test" };
const ANA_TOKEN = "engine-ana-token";

export type MouseButton = "left" | "middle" | "right";
export interface Point {
  x: number;
  y: number;
}

/** One window's page, in viewport pixels. */
export interface EngineView {
  readonly engine: EngineName;
  /** Runs `fn(arg)` in the page (its source is sent, so it may use nothing from the test's scope). */
  evaluate<R, A = undefined>(fn: (arg: A) => R | Promise<R>, arg?: A): Promise<R>;
  /** Polls `fn(arg)` in the page until it answers something other than null, undefined or false. */
  waitFor<R, A = undefined>(what: string, fn: (arg: A) => R | Promise<R>, arg?: A, timeoutMs?: number): Promise<NonNullable<R>>;
  /** A key or chord by name ("Enter", "Control+Shift+z", "KeyA"), pressed and released. */
  press(chord: string): Promise<void>;
  keyDown(key: string): Promise<void>;
  keyUp(key: string): Promise<void>;
  /** Types text key by key. */
  type(text: string): Promise<void>;
  move(to: Point, steps?: number): Promise<void>;
  down(button?: MouseButton): Promise<void>;
  up(button?: MouseButton): Promise<void>;
  click(at: Point, options?: { button?: MouseButton; count?: number }): Promise<void>;
  /** Presses at `from`, moves to `to` in `steps` moves, releases. */
  drag(from: Point, to: Point, options?: { steps?: number; button?: MouseButton }): Promise<void>;
  /** The viewport as the engine painted it, PNG. */
  screenshot(): Promise<Buffer>;
  /** Loads a path of the client (or, with a scheme, an address). */
  goto(pathOrUrl: string): Promise<void>;
  url(): Promise<string>;
}

export interface EngineSite {
  readonly engine: EngineName;
  readonly service: TestService;
  /** The main window, signed in as Ana. */
  readonly main: EngineView;
  /** The address of a path of the client in this engine. */
  address(path: string): string;
  /** Replaces the service's workspaces with a fixture; the session stays signed in. */
  load(fixture: unknown): Promise<void>;
  /** Loads a path of the client in the main window once the previous page has settled. */
  open(path: string): Promise<EngineView>;
  /** Saves the view's screenshot as out/<folder>/<engine>/<name>.png and answers it. */
  shoot(view: EngineView, name: string): Promise<Buffer>;
  stop(): Promise<void>;
}

export interface EngineSiteOptions {
  /** The folder under out/ that screenshots go to. */
  shots: string;
  /** A folder of the test's own pages, served under "/__automation/" in both engines. */
  testPages?: string;
  /** WebKitGTK only: start on the sign-in screen instead of signing in first (see `WebKitSite.signIn`). */
  signedOut?: boolean;
}

export function startEngineSite(engine: "WebKitGTK", options: EngineSiteOptions): Promise<WebKitSite>;
export function startEngineSite(engine: EngineName, options: EngineSiteOptions): Promise<EngineSite>;
export function startEngineSite(engine: EngineName, options: EngineSiteOptions): Promise<EngineSite> {
  return engine === "Chromium" ? startChromiumSite(options) : startWebKitSite(options);
}

const NONE = (value: unknown) => value === null || value === undefined || value === false;

/** A wait that timed out leaves the view's screenshot in out/timeouts/ and names the page it was on. */
async function explainTimeout(view: EngineView, what: string, error: unknown): Promise<never> {
  const dir = join(OUT, "timeouts");
  const file = join(dir, `${view.engine}-${what.replace(/[^\p{L}\d]+/gu, "-")}.png`);
  const shown = await view.screenshot().then(
    (shot) => {
      mkdirSync(dir, { recursive: true });
      writeFileSync(file, shot);
      return `; screenshot ${file}`;
    },
    () => "",
  );
  const address = await view.url().catch(() => "unknown");
  throw new Error(`${error instanceof Error ? error.message : String(error)} on ${address}${shown}`);
}

function pollView<R, A>(
  view: EngineView,
  what: string,
  fn: (arg: A) => R | Promise<R>,
  arg: A,
  timeoutMs: number,
): Promise<NonNullable<R>> {
  return waitFor(
    `${what} (${view.engine})`,
    async () => {
      const value = await view.evaluate(fn, arg);
      return NONE(value) ? undefined : (value as NonNullable<R>);
    },
    { timeoutMs },
  ).catch((error: unknown) => explainTimeout(view, what, error));
}

/** The centre of the first element matching `selector`, for a click where a person would click it. */
export async function centerOf(view: EngineView, selector: string): Promise<Point> {
  return view.waitFor(
    `an element ${selector}`,
    (css) => {
      const box = document.querySelector(css)?.getBoundingClientRect();
      return box && box.width > 0 ? { x: box.x + box.width / 2, y: box.y + box.height / 2 } : null;
    },
    selector,
  );
}

function lerp(from: Point, to: Point, at: number): Point {
  return { x: from.x + (to.x - from.x) * at, y: from.y + (to.y - from.y) * at };
}

// --- Chromium ---------------------------------------------------------------------------------------------

class ChromiumView implements EngineView {
  readonly engine = "Chromium";

  constructor(
    readonly page: Page,
    private readonly address: (path: string) => string,
  ) {}

  evaluate<R, A = undefined>(fn: (arg: A) => R | Promise<R>, arg?: A): Promise<R> {
    return this.page.evaluate(fn as (arg: unknown) => R, arg);
  }
  waitFor<R, A = undefined>(
    what: string,
    fn: (arg: A) => R | Promise<R>,
    arg?: A,
    timeoutMs = PATIENCE_MS,
  ): Promise<NonNullable<R>> {
    return pollView(this, what, fn, arg as A, timeoutMs);
  }
  press(chord: string) {
    return this.page.keyboard.press(chord);
  }
  keyDown(key: string) {
    return this.page.keyboard.down(key);
  }
  keyUp(key: string) {
    return this.page.keyboard.up(key);
  }
  type(text: string) {
    return this.page.keyboard.type(text);
  }
  move(to: Point, steps = 1) {
    return this.page.mouse.move(to.x, to.y, { steps });
  }
  down(button: MouseButton = "left") {
    return this.page.mouse.down({ button });
  }
  up(button: MouseButton = "left") {
    return this.page.mouse.up({ button });
  }
  click(at: Point, options: { button?: MouseButton; count?: number } = {}) {
    return this.page.mouse.click(at.x, at.y, { button: options.button ?? "left", clickCount: options.count ?? 1 });
  }
  async drag(from: Point, to: Point, options: { steps?: number; button?: MouseButton } = {}) {
    const steps = options.steps ?? 8;
    await this.move(from);
    await this.down(options.button);
    for (let step = 1; step <= steps; step++) await this.move(lerp(from, to, step / steps));
    await this.up(options.button);
  }
  screenshot() {
    return this.page.screenshot();
  }
  async goto(pathOrUrl: string) {
    await this.page.goto(this.address(pathOrUrl));
  }
  async url() {
    return this.page.url();
  }
}

/** A person in Chromium: the built client served with the program's policy, and the program stood in for. */
export interface ChromiumPerson {
  readonly view: EngineView;
  address(path: string): string;
  close(): Promise<void>;
}

/**
 * Opens the built client in a Chromium of its own, signed in as `account` with a bearer token the service is
 * given here: the Chromium engine's main window, or a second person beside a site of either engine.
 */
export async function openChromiumPerson(
  service: TestService,
  account: typeof ANA,
  token: string,
  testPages?: string,
): Promise<ChromiumPerson> {
  const site = await serveStatic([WEB_DIST], service.origin, testPages);
  let browser: BrowserSession | undefined;
  try {
    browser = await launchBrowser();
    await service.control("/api/tokens", { tokens: { [token]: account.sub } });
    const page = await browser.context.newPage();
    await page.setViewportSize(VIEWPORT);
    // Scripts compiled with their functions' names kept call this helper.
    await page.addInitScript("globalThis.__name = (target) => target;");
    await page.addInitScript(() => localStorage.setItem("vindra-locale", "pt-BR"));
    await page.addInitScript(installDesktopStandIn, {
      answers: {
        desktop_auth_session: { user: { sub: account.sub, name: account.name, email: account.email, picture: null } },
        desktop_auth_access_token: token,
        desktop_auth_refresh: token,
        desktop_auth_logout: null,
        sync_desktop_locale: null,
        get_desktop_settings: { searchShortcut: null, shortcutIssue: null, autostartEnabled: false },
      },
    });
    const address = (path: string) => (/^[a-z]+:/.test(path) ? path : `${site.origin}${path}`);
    const opened = browser;
    return {
      view: new ChromiumView(page, address),
      address,
      close: async () => {
        await opened.close();
        await site.close();
      },
    };
  } catch (error) {
    await browser?.close();
    await site.close();
    throw error;
  }
}

async function startChromiumSite(options: EngineSiteOptions): Promise<EngineSite> {
  const service = await startTestService(CLIENT_SERVICE_PORT);
  try {
    const person = await openChromiumPerson(service, ANA, ANA_TOKEN, options.testPages);
    const main = person.view;
    return {
      engine: "Chromium",
      service,
      main,
      address: person.address,
      load: (fixture) => loadFixture(service, fixture),
      open: async (path) => {
        await main.goto(path);
        return main;
      },
      shoot: (view, name) => saveShot(options.shots, "Chromium", name, view),
      stop: async () => {
        await person.close();
        await service.stop();
      },
    };
  } catch (error) {
    await service.stop();
    throw error;
  }
}

/** The playwright page behind a Chromium view, for what only Chromium offers (its DevTools protocol). */
export function chromiumPage(view: EngineView): Page | undefined {
  return view instanceof ChromiumView ? view.page : undefined;
}

// --- WebKitGTK --------------------------------------------------------------------------------------------

/** The program's origin: its pages and routes are served from its own scheme. */
export const PROGRAM_ORIGIN = "vindra://localhost";
const MAIN_PAGE = /^vindra:\/\/localhost\/(?!desktop-search|sticky-note)/;

/** One window of the program: the driver is switched to it before each call. */
class WebKitView implements EngineView {
  readonly engine = "WebKitGTK";
  private pointer: Point = { x: 0, y: 0 };

  constructor(
    private readonly windows: WindowSwitch,
    readonly handle: string,
  ) {}

  private async driver(): Promise<ProgramDriver> {
    return this.windows.focus(this.handle);
  }

  async evaluate<R, A = undefined>(fn: (arg: A) => R | Promise<R>, arg?: A): Promise<R> {
    const driver = await this.driver();
    // The error's text and its stack: JavaScriptCore's stack holds the frames only, V8's starts with the text.
    const answer = await driver.executeAsync<{ ok: boolean; value?: R; error?: string }>(
      `const done = arguments[arguments.length - 1];
       const __name = (target) => target;
       Promise.resolve()
         .then(() => (${fn.toString()})(arguments[0]))
         .then((value) => done({ ok: true, value: value === undefined ? null : value }),
               (error) => {
                 const text = String(error);
                 const stack = (error && error.stack) || "";
                 done({ ok: false, error: stack.startsWith(text) ? stack : stack ? text + "\\n" + stack : text });
               });`,
      [arg ?? null],
    );
    if (!answer.ok) throw new Error(`in the page: ${answer.error}`);
    return answer.value as R;
  }
  waitFor<R, A = undefined>(
    what: string,
    fn: (arg: A) => R | Promise<R>,
    arg?: A,
    timeoutMs = PATIENCE_MS,
  ): Promise<NonNullable<R>> {
    return pollView(this, what, fn, arg as A, timeoutMs);
  }
  async press(chord: string) {
    await (await this.driver()).press(chord);
  }
  async keyDown(key: string) {
    await (await this.driver()).session.actions({ async: true }).keyDown(webDriverKey(key)).perform();
  }
  async keyUp(key: string) {
    await (await this.driver()).session.actions({ async: true }).keyUp(webDriverKey(key)).perform();
  }
  async type(text: string) {
    await (await this.driver()).type(text);
  }
  async move(to: Point, steps = 1) {
    const actions = (await this.driver()).session.actions({ async: true });
    const from = this.pointer;
    for (let step = 1; step <= steps; step++) {
      const at = lerp(from, to, step / steps);
      actions.move({ x: Math.round(at.x), y: Math.round(at.y), origin: Origin.VIEWPORT, duration: 0 });
    }
    await actions.perform();
    this.pointer = to;
  }
  async down(button: MouseButton = "left") {
    await (await this.driver()).session.actions({ async: true }).press(BUTTONS[button]).perform();
  }
  async up(button: MouseButton = "left") {
    await (await this.driver()).session.actions({ async: true }).release(BUTTONS[button]).perform();
  }
  async click(at: Point, options: { button?: MouseButton; count?: number } = {}) {
    const button = BUTTONS[options.button ?? "left"];
    const actions = (await this.driver()).session.actions({ async: true });
    actions.move({ x: Math.round(at.x), y: Math.round(at.y), origin: Origin.VIEWPORT, duration: 0 });
    for (let count = 0; count < (options.count ?? 1); count++) actions.press(button).release(button);
    await actions.perform();
    this.pointer = at;
  }
  async drag(from: Point, to: Point, options: { steps?: number; button?: MouseButton } = {}) {
    const steps = options.steps ?? 8;
    const button = BUTTONS[options.button ?? "left"];
    const actions = (await this.driver()).session.actions({ async: true });
    actions.move({ x: Math.round(from.x), y: Math.round(from.y), origin: Origin.VIEWPORT, duration: 0 }).press(button);
    for (let step = 1; step <= steps; step++) {
      const at = lerp(from, to, step / steps);
      actions.move({ x: Math.round(at.x), y: Math.round(at.y), origin: Origin.VIEWPORT, duration: 0 });
    }
    await actions.release(button).perform();
    this.pointer = to;
  }
  async screenshot() {
    return (await this.driver()).screenshot();
  }
  async goto(pathOrUrl: string) {
    await (await this.driver()).navigate(/^[a-z]+:/.test(pathOrUrl) ? pathOrUrl : `${PROGRAM_ORIGIN}${pathOrUrl}`);
  }
  async url() {
    return (await this.driver()).url();
  }
}

const BUTTONS = { left: Button.LEFT, middle: Button.MIDDLE, right: Button.RIGHT } as const;

/** Keeps the driver on one window at a time and switches only when a view of another window is used. */
class WindowSwitch {
  private current: string | null = null;
  constructor(readonly driver: ProgramDriver) {}
  async focus(handle: string): Promise<ProgramDriver> {
    if (this.current !== handle) {
      await this.driver.switchToWindow(handle);
      this.current = handle;
    }
    return this.driver;
  }
  forget(): void {
    this.current = null;
  }
}

export interface WebKitSite extends EngineSite {
  readonly engine: "WebKitGTK";
  readonly driver: ProgramDriver;
  readonly desktop: DesktopSession;
  /** Signs the main window in through the system browser (for a site started signed out). */
  signIn(): Promise<void>;
  /** The view of the program's window whose page address matches, once it is there. */
  window(page: RegExp): Promise<EngineView>;
}

async function startWebKitSite(options: EngineSiteOptions): Promise<WebKitSite> {
  // The desktop and the service start together: neither needs the other.
  const [desktopStart, serviceStart] = await Promise.allSettled([startDesktopSession(), startTestService(CLIENT_SERVICE_PORT)]);
  if (desktopStart.status === "rejected" || serviceStart.status === "rejected") {
    if (desktopStart.status === "fulfilled") await desktopStart.value.stop();
    if (serviceStart.status === "fulfilled") await serviceStart.value.stop();
    throw desktopStart.status === "rejected" ? desktopStart.reason : (serviceStart as PromiseRejectedResult).reason;
  }
  const desktop = desktopStart.value;
  const service = serviceStart.value;
  let driver: ProgramDriver | undefined;
  try {
    registerTestBrowser(desktop.env, join(desktop.root, "browser"));
    await service.control("/oidc/auto-approve", { sub: ANA.sub });
    // No language of the desktop's own: the client starts in Portuguese, its default.
    const env: NodeJS.ProcessEnv = { ...desktop.env, LC_ALL: "C.UTF-8", VINDRA_DESKTOP_AUTH_ISSUER: `${service.origin}/oidc` };
    delete env.LANGUAGE;
    if (options.testPages) env.VINDRA_AUTOMATION_PAGES = options.testPages;
    driver = await ProgramDriver.launch(programBinary(), [], env);
    const windows = new WindowSwitch(driver);
    const main = new WebKitView(windows, await findWindowHandle(driver, MAIN_PAGE));
    windows.forget();
    const started = { service, driver };
    const signIn = async () => {
      await main.waitFor("the sign-in button", () => {
        const button = [...document.querySelectorAll("button")].find((b) => b.textContent?.includes("Continuar com a Kelbor"));
        button?.click();
        return !!button;
      });
      // The sign-in ends on the workspace list, loaded as a new page.
      await main.waitFor(
        "the signed-in workspace list",
        (name) =>
          location.pathname === "/" &&
          document.readyState === "complete" &&
          document.body.innerText.includes(name) &&
          !document.body.innerText.includes("Carregando"),
        ANA.name,
        60_000,
      );
    };
    if (!options.signedOut) {
      await main.waitFor("the main page", () => document.readyState === "complete" && location.pathname === "/login");
      await signIn();
    }
    return {
      engine: "WebKitGTK",
      service,
      driver,
      desktop,
      main,
      address: (path) => (/^[a-z]+:/.test(path) ? path : `${PROGRAM_ORIGIN}${path}`),
      load: (fixture) => loadFixture(started.service, fixture),
      open: async (path) => {
        await main.goto(path);
        return main;
      },
      signIn,
      window: async (page) => {
        const handle = await findWindowHandle(started.driver, page);
        windows.forget();
        return new WebKitView(windows, handle);
      },
      shoot: (view, name) => saveShot(options.shots, "WebKitGTK", name, view),
      stop: async () => {
        await started.driver.quit();
        await started.service.stop();
        await desktop.stop();
      },
    };
  } catch (error) {
    await driver?.quit();
    await service.stop();
    await desktop.stop();
    throw error;
  }
}

// --- shared -----------------------------------------------------------------------------------------------

/** Workspace data only: the identity provider's sessions and the test tokens stay. */
async function loadFixture(service: TestService, fixture: unknown): Promise<void> {
  await service.control("/api/reset", { fixture });
}

async function saveShot(folder: string, engine: EngineName, name: string, view: EngineView): Promise<Buffer> {
  // Once the fonts are in and two frames were painted.
  await view.evaluate(() =>
    document.fonts.ready.then(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))),
  );
  const shot = await view.screenshot();
  const dir = join(OUT, folder, engine);
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, `${name}.png`), shot);
  return shot;
}
