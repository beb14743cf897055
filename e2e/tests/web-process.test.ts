// The real program's windows on a private desktop share one web content
// process; when that process ends, every window loads its page again, says
// so on standard error, keeps what its page had in local storage, and its
// commands are answered as before.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { descendants, waitFor } from "../src/processes.js";
import { programBinary } from "../src/program.js";
import { findWindowHandle, ProgramDriver } from "../src/webdriver.js";

const MAIN_PAGE = /^vindra:\/\/localhost\/(?!desktop-search\.html|sticky-note\.html)/;
const SEARCH_PAGE = /desktop-search\.html/;
const NOTE_PAGES = [/sticky-note\.html\?workspaceId=w1&documentId=d1&/, /sticky-note\.html\?workspaceId=w1&documentId=d2&/];
const DRAFT_KEY = "vindra:desktop:sticky:d1";
const DRAFT = JSON.stringify({ text: "ainda não salvo", baseRevision: 3 });

describe("the web content process of the real program", () => {
  let desktop: DesktopSession;
  let driver: ProgramDriver;

  const webProcesses = () => descendants(driver.program!.child.pid!).filter((p) => p.name.startsWith("WebKitWebProces"));

  /** Runs a script in the window whose page matches, then returns to the main window. */
  async function inWindow<T>(page: RegExp, script: string): Promise<T> {
    const main = await findWindowHandle(driver, MAIN_PAGE);
    await driver.switchToWindow(await findWindowHandle(driver, page));
    try {
      return await driver.execute<T>(script);
    } finally {
      await driver.switchToWindow(main);
    }
  }

  /** Whether the page has drawn its screen; false while it cannot answer. */
  const drawn = (page: RegExp) =>
    inWindow<boolean>(
      page,
      "return document.readyState === 'complete' && document.getElementById('root').childElementCount > 0;",
    ).catch(() => false);

  beforeAll(async () => {
    desktop = await startDesktopSession();
    driver = await ProgramDriver.attach(programBinary(), [], desktop.env);
    await findWindowHandle(driver, MAIN_PAGE);
    for (const documentId of ["d1", "d2"]) {
      expect(await driver.invoke("open_sticky_note", { workspaceId: "w1", documentId })).toEqual({ ok: true, value: null });
    }
    expect(await driver.invoke("show_desktop_search")).toEqual({ ok: true, value: null });
    for (const page of [MAIN_PAGE, SEARCH_PAGE, ...NOTE_PAGES]) {
      await waitFor(`${page} drawn`, async () => ((await drawn(page)) ? true : undefined));
    }
  });

  afterAll(async () => {
    await driver?.quit();
    await desktop?.stop();
  });

  it("runs the main, search and sticky-note windows in one web content process", () => {
    expect(webProcesses()).toHaveLength(1);
  });

  it("loads every window's page again after the process is killed, and answers commands", async () => {
    // Marks that a fresh page would not have, and a sticky note's unsaved text in its local draft.
    for (const page of [MAIN_PAGE, SEARCH_PAGE, NOTE_PAGES[0]!]) await inWindow(page, "window.__beforeEnd = true;");
    await inWindow(NOTE_PAGES[0]!, `localStorage.setItem(${JSON.stringify(DRAFT_KEY)}, ${JSON.stringify(DRAFT)});`);

    const [ended] = webProcesses();
    process.kill(ended!.pid, "SIGKILL");
    const output = () => driver.program!.output();
    for (const label of ["main", "desktop-search", "sticky-d1", "sticky-d2"]) {
      const said = `The web content process of the Vindra window "${label}" ended (it crashed); loading its page again.`;
      await waitFor(`the notice of ${label}`, () => (output().includes(said) ? true : undefined));
    }
    // The driver gives up its session when a page's process ends; the program goes on.
    await waitFor("a new session", () =>
      driver.reconnect().then(
        () => true,
        () => undefined,
      ),
    );

    for (const page of [MAIN_PAGE, SEARCH_PAGE, ...NOTE_PAGES]) {
      await waitFor(`${page} loaded again`, async () => {
        const fresh = await inWindow<boolean>(page, "return window.__beforeEnd === undefined;").catch(() => false);
        return fresh && (await drawn(page)) ? true : undefined;
      });
    }
    expect(await inWindow(NOTE_PAGES[0]!, `return localStorage.getItem(${JSON.stringify(DRAFT_KEY)});`)).toBe(DRAFT);

    expect(await driver.invoke("get_desktop_settings")).toMatchObject({ ok: true, value: { autostartEnabled: false } });
    // The windows that shared the ended process share its successor.
    const now = webProcesses();
    expect(now).toHaveLength(1);
    expect(now[0]!.pid).not.toBe(ended!.pid);
  });
});
