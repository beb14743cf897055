// The desktop integration of the real program on a private desktop: the
// system-wide search shortcut and its window, the hand-over of a document to
// the main window, downloads into the download folder, sticky-note windows
// across restarts (restored above the main window), the tray menu over
// StatusNotifierItem, start at login, and a signed-in note made from the tray
// that saves, pins and comes back (screenshots in out/sticky-note).
import type { ChildProcess } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readlinkSync, realpathSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { DevService } from "../../devservice/src/server.js";
import { helper, helperOutput, TrayHostStandIn } from "../src/desktop-helper.js";
import { nameHasOwner, startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { startDesktopWithService, type DesktopWithService } from "../src/desktop-with-service.js";
import { exitOf, processesWithHome, run, stopProcess, waitFor } from "../src/processes.js";
import { programBinary, shownSearchWindow, shownWindows, startProgram, xdotool, type ShownWindow } from "../src/program.js";
import { findWindowHandle, ProgramDriver, saveScreenshot } from "../src/webdriver.js";

const APP_ID = process.env.VINDRA_APP_ID ?? "app.vindra.desktop";
const DEFAULT_SHORTCUT = "CommandOrControl+Shift+Space";

const isMain = (w: ShownWindow) => w.width === 1200 && w.height === 800;

async function waitSearch(env: NodeJS.ProcessEnv, shown: boolean): Promise<void> {
  await waitFor(`the search window ${shown ? "shown" : "hidden"}`, async () =>
    !!(await shownSearchWindow(env)) === shown ? true : undefined,
  );
}

async function key(env: NodeJS.ProcessEnv, keys: string): Promise<void> {
  await xdotool(env, ["key", keys]);
}

function settingsPath(env: NodeJS.ProcessEnv): string {
  return join(String(env.XDG_DATA_HOME), APP_ID, "desktop-settings.json");
}

function settingsText(env: NodeJS.ProcessEnv): string | null {
  const path = settingsPath(env);
  return existsSync(path) ? readFileSync(path, "utf8") : null;
}

function settingsFile(env: NodeJS.ProcessEnv): Record<string, unknown> {
  return JSON.parse(settingsText(env) ?? "{}") as Record<string, unknown>;
}

interface MenuEntry {
  label: string;
  type: string;
}

async function menuOf(env: NodeJS.ProcessEnv, [bus, path]: [string, string]): Promise<MenuEntry[]> {
  const entries = JSON.parse(await helperOutput(env, ["menu", bus, path])) as MenuEntry[];
  return entries.map(({ label, type }) => ({ label, type }));
}

function menu(labels: string[]): MenuEntry[] {
  return labels.map((label) => (label ? { label, type: "standard" } : { label: "", type: "separator" }));
}

// The main window's page: wherever its client has routed it.
const MAIN_PAGE = /^vindra:\/\/localhost\/(?!desktop-search\.html|sticky-note\.html)/;

// Switches the driver to the window whose page address matches, and back.
async function inWindow<T>(driver: ProgramDriver, page: RegExp, body: () => Promise<T>): Promise<T> {
  const main = await findWindowHandle(driver, MAIN_PAGE);
  await driver.switchToWindow(await findWindowHandle(driver, page));
  try {
    return await body();
  } finally {
    await driver.switchToWindow(main);
  }
}

// Resolves with the first payload of `event` that reaches the current page
// after `action` ran there.
async function nextEvent(driver: ProgramDriver, event: string, action: string): Promise<unknown> {
  return driver.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.__VINDRA__.listen(arguments[0], ({ payload }) => done({ payload }))
       .then(() => (${action}))
       .catch((error) => done({ error: String(error) }));`,
    [event],
  );
}

describe("search shortcut, search window, hand-over and downloads", () => {
  let desktop: DesktopSession;
  let tray: TrayHostStandIn;
  let driver: ProgramDriver;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
    // This desktop names a download folder of its own.
    writeFileSync(join(String(desktop.env.XDG_CONFIG_HOME), "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Baixados"\n');
    tray = await TrayHostStandIn.start(desktop.env);
    driver = await ProgramDriver.launch(programBinary(), [], desktop.env);
    await tray.item();
    await findWindowHandle(driver, MAIN_PAGE);
  });

  afterAll(async () => {
    await driver?.quit();
    await tray?.stop();
    await desktop?.stop();
  });

  it("toggles the search window with the real shortcut, above other windows and out of the taskbar", async () => {
    const env = desktop.env;
    expect(await driver.invoke("get_desktop_settings")).toEqual({
      ok: true,
      value: { searchShortcut: DEFAULT_SHORTCUT, shortcutIssue: null, autostartEnabled: false },
    });
    // Count "desktop:search-opened" in the search page. One comes with its load, which may come before or
    // after the count starts: only the reveal's is compared.
    const opened = () => inWindow(driver, /desktop-search\.html/, () => driver.execute<number>("return window.__opened;"));
    await inWindow(driver, /desktop-search\.html/, () =>
      driver.execute("window.__opened = 0; window.__VINDRA__.listen('desktop:search-opened', () => window.__opened++);"),
    );
    await waitSearch(env, false);
    await waitFor("the search page loaded", async () =>
      (await inWindow(driver, /desktop-search\.html/, () => driver.execute<string>("return document.readyState;"))) === "complete"
        ? true
        : undefined,
    );
    const before = await opened();

    await key(env, "ctrl+shift+space");
    await waitSearch(env, true);
    const search = (await shownSearchWindow(env))!;
    expect(search).toMatchObject({ title: "Vindra", width: 660, height: 540 });
    expect(search.states).toEqual(expect.arrayContaining(["_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"]));

    await key(env, "ctrl+shift+space");
    await waitSearch(env, false);

    expect((await opened()) - before).toBe(1);
  });

  it("keeps the old shortcut when another program holds the new one", async () => {
    const env = desktop.env;
    // Control (4) + Mod1 (8), held by another X client.
    const holder = helper(env, ["grab", "k", "12"]);
    await waitFor("the other program's grab", () => (holder.output().includes("grabbed") ? true : undefined));
    const before = settingsText(env);

    expect(await driver.invoke("set_search_shortcut", { accelerator: "Control+Alt+K" })).toEqual({
      ok: true,
      value: { searchShortcut: DEFAULT_SHORTCUT, shortcutIssue: "unavailable", autostartEnabled: false },
    });
    expect(settingsText(env)).toBe(before);
    await key(env, "ctrl+shift+space");
    await waitSearch(env, true);
    await key(env, "ctrl+shift+space");
    await waitSearch(env, false);

    // Once the other program lets go, the same request succeeds and is stored.
    await stopProcess(holder.child);
    expect(await driver.invoke("set_search_shortcut", { accelerator: "Control+Alt+K" })).toEqual({
      ok: true,
      value: { searchShortcut: "Control+Alt+K", shortcutIssue: null, autostartEnabled: false },
    });
    expect(settingsFile(env).searchShortcut).toBe("Control+Alt+K");
    await key(env, "ctrl+alt+k");
    await waitSearch(env, true);
    await key(env, "ctrl+alt+k");
    await waitSearch(env, false);

    expect(await driver.invoke("set_search_shortcut", {})).toEqual({
      ok: true,
      value: { searchShortcut: null, shortcutIssue: null, autostartEnabled: false },
    });
    expect(settingsFile(env).searchShortcut).toBeNull();
  });

  it("hands a document to the hidden main window and hides the search window", async () => {
    const env = desktop.env;
    expect(await driver.invoke("show_desktop_search")).toEqual({ ok: true, value: null });
    await waitSearch(env, true);
    // With a tray icon, closing the main window only hides it.
    const main = (await shownWindows(env)).find(isMain)!;
    await run("wmctrl", ["-i", "-c", main.id], env);
    await waitFor("the main window hidden", async () => ((await shownWindows(env)).some(isMain) ? undefined : true));

    const target = { workspaceId: "w-1", documentId: "d-1" };
    expect(
      await nextEvent(
        driver,
        "desktop:open-document",
        `window.__VINDRA__.invoke('open_desktop_document', ${JSON.stringify(target)})`,
      ),
    ).toEqual({
      payload: target,
    });
    await waitFor("the main window shown and active", async () => {
      const active = await run("xprop", ["-root", "_NET_ACTIVE_WINDOW"], env);
      return Number(active.stdout.split("#")[1]) === Number(main.id) ? true : undefined;
    });
    await waitSearch(env, false);
    expect(await driver.invoke("take_pending_desktop_document")).toEqual({ ok: true, value: target });
  });

  it("keeps a page's download in the download folder, never over a file there, and tells the page where", async () => {
    const folder = join(String(desktop.env.HOME), "Baixados");
    mkdirSync(folder, { recursive: true });
    writeFileSync(join(folder, "notas.html"), "antes");
    const download = (text: string) =>
      nextEvent(
        driver,
        "desktop:download-finished",
        `(() => {
           const link = document.createElement("a");
           link.href = URL.createObjectURL(new Blob([${JSON.stringify(text)}], { type: "text/html" }));
           link.download = "notas.html";
           document.body.append(link);
           link.click();
           link.remove();
         })()`,
      );
    for (const [text, name] of [
      ["primeira", "notas (1).html"],
      ["segunda", "notas (2).html"],
    ] as const) {
      expect(await download(text)).toEqual({ payload: { fileName: name, path: join(folder, name) } });
      expect(readFileSync(join(folder, name), "utf8")).toBe(text);
    }
    expect(readFileSync(join(folder, "notas.html"), "utf8")).toBe("antes");
    expect(existsSync(join(String(desktop.env.HOME), "notas.html"))).toBe(false);
  });
});

describe("sticky notes", () => {
  let desktop: DesktopSession;
  let driver: ProgramDriver | undefined;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
  });

  afterAll(async () => {
    await driver?.quit();
    await desktop?.stop();
  });

  const notes = () => settingsFile(desktop.env).stickyNotes;
  const stickyWindows = async () => (await shownWindows(desktop.env)).filter((w) => w.width === 360 && w.height === 420);
  // The programs running in this desktop. One left running by an earlier start shows its notes beside the
  // next start's: two windows for one note.
  const programsRunning = () =>
    processesWithHome(String(desktop.env.HOME)).filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === realpathSync(programBinary());
      } catch {
        return false;
      }
    });

  it("opens a note in its own window with its record, refusing what cannot be a window", async () => {
    const program = await ProgramDriver.launch(programBinary(), [], desktop.env);
    driver = program;
    await findWindowHandle(program, MAIN_PAGE);

    expect(await program.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d1" })).toEqual({ ok: true, value: null });
    const note = await waitFor("the note's window", async () => (await stickyWindows())[0]);
    expect(note.states).not.toContain("_NET_WM_STATE_ABOVE");
    // No maximize among the functions the note offers the window manager.
    const hints = await run("xprop", ["-id", note.id, "_MOTIF_WM_HINTS"], desktop.env);
    const [flags = 0, functions = -1] = (hints.stdout.split("=")[1] ?? "").split(",").map((n) => Number(n.trim()));
    expect(flags & 1).toBe(1);
    expect(functions & 0x10).toBe(0);
    expect(notes()).toEqual([{ workspaceId: "w1", documentId: "d1", pinned: false, open: true }]);

    // The title follows the page's, once the page (signed out here) has given its own.
    await inWindow(program, /sticky-note\.html\?workspaceId=w1&documentId=d1&pinned=0$/, async () => {
      await waitFor(
        "the note's page",
        async () => (await program.execute<boolean>("return document.title === 'Nota adesiva';")) || undefined,
      );
      await program.execute("document.title = 'Lista de compras';");
    });
    await waitFor("the page's title on the note", async () =>
      (await stickyWindows())[0]?.title === "Lista de compras" ? true : undefined,
    );

    // Opening it again only raises it.
    expect(await program.invoke("open_sticky_note", { workspaceId: "other", documentId: "d1" })).toEqual({
      ok: true,
      value: null,
    });
    expect(await stickyWindows()).toHaveLength(1);

    const refused = await program.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d 2?x" });
    expect(refused).toEqual({
      ok: false,
      error: "O identificador do documento não pode ser usado para uma janela de nota adesiva.",
    });
    expect(notes()).toHaveLength(1);

    // No page may close a window that is not a note.
    expect(await program.invoke("close_sticky_note")).toEqual({ ok: false, error: "A janela não é uma nota adesiva." });
    expect(await program.invoke("set_sticky_note_pinned", { pinned: true })).toEqual({
      ok: false,
      error: "A janela não é uma nota adesiva.",
    });
  });

  it("re-creates a pinned note above other windows", async () => {
    // The call destroys the calling page, so it is made once the script has answered.
    await inWindow(driver!, /sticky-note\.html/, () =>
      driver!.execute("setTimeout(() => window.__VINDRA__.invoke('set_sticky_note_pinned', { pinned: true })); return true;"),
    );
    await findWindowHandle(driver!, /sticky-note\.html\?workspaceId=w1&documentId=d1&pinned=1$/);
    await waitFor("the pinned note above others", async () => {
      const [note] = await stickyWindows();
      return note?.states.includes("_NET_WM_STATE_ABOVE") ? true : undefined;
    });
    expect(notes()).toEqual([{ workspaceId: "w1", documentId: "d1", pinned: true, open: true }]);
  });

  it("reopens open notes at the next start above the main window, and not once they are closed", async () => {
    expect(await driver!.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d0" })).toEqual({ ok: true, value: null });
    await waitFor("the second note's window", async () => ((await stickyWindows()).length === 2 ? true : undefined));
    // Without a tray, closing the main window ends the program as a person ends it; its notes stay open.
    const before = await waitFor("the main window", async () => (await shownWindows(desktop.env)).find(isMain));
    await run("wmctrl", ["-i", "-c", before.id], desktop.env);
    await waitFor("the program ended", async () => ((await shownWindows(desktop.env)).length === 0 ? true : undefined));
    await driver!.quit();
    expect(programsRunning()).toEqual([]);
    driver = await ProgramDriver.launch(programBinary(), [], desktop.env);
    await findWindowHandle(driver, /sticky-note\.html\?workspaceId=w1&documentId=d1&pinned=1$/);
    await findWindowHandle(driver, /sticky-note\.html\?workspaceId=w1&documentId=d0&pinned=0$/);
    await waitFor("the restored notes", async () => ((await stickyWindows()).length === 2 ? true : undefined));

    // The unpinned note too comes above the main window, not behind it.
    const stacking = async () => {
      const answer = await run("xprop", ["-root", "_NET_CLIENT_LIST_STACKING"], desktop.env);
      return (answer.stdout.split("#")[1] ?? "").split(",").map((id) => Number(id.trim()));
    };
    const main = await waitFor("the main window", async () => (await shownWindows(desktop.env)).find(isMain));
    const unpinned = (await stickyWindows()).find((w) => !w.states.includes("_NET_WM_STATE_ABOVE"))!;
    await waitFor("the unpinned note above the main window", async () => {
      const order = await stacking();
      return order.indexOf(Number(unpinned.id)) > order.indexOf(Number(main.id)) ? true : undefined;
    });

    const restarted = driver;
    for (const page of [/documentId=d1&pinned=1$/, /documentId=d0&pinned=0$/]) {
      await inWindow(restarted, page, () =>
        restarted.execute("setTimeout(() => window.__VINDRA__.invoke('close_sticky_note')); return true;"),
      );
    }
    await waitFor("the notes closed", async () => ((await stickyWindows()).length === 0 ? true : undefined));
    expect(notes()).toEqual([
      { workspaceId: "w1", documentId: "d1", pinned: true, open: false },
      { workspaceId: "w1", documentId: "d0", pinned: false, open: false },
    ]);
  });

  it("closes a note whose page does not answer on a later close request, and forgets to reopen it", async () => {
    const program = driver!;
    expect(await program.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d2" })).toEqual({ ok: true, value: null });
    const note = await waitFor("the note's window", async () => (await stickyWindows())[0]);
    // The page counts the close requests it is sent, and nothing it asks of the program gets there any more:
    // its calls stop before the bridge's channel hears them, so it cannot answer. (A hung page would do, but it
    // would hang the main window too: they share one web process.)
    const deaf = await inWindow(program, /sticky-note\.html\?workspaceId=w1&documentId=d2/, () =>
      program.executeAsync<unknown>(
        `const done = arguments[arguments.length - 1];
         window.__closeRequests = 0;
         window.__VINDRA__.listen("desktop:sticky-close-requested", () => window.__closeRequests++).then(() => {
           window.addEventListener("vindra-bridge:call", (event) => event.stopImmediatePropagation(), true);
           done(true);
         }, (error) => done(String(error)));`,
      ),
    );
    expect(deaf).toBe(true);
    await run("wmctrl", ["-i", "-c", note.id], desktop.env);
    await waitFor("the close request at the page", () =>
      inWindow(program, /documentId=d2/, () => program.execute<number>("return window.__closeRequests;")).then((heard) =>
        heard > 0 ? true : undefined,
      ),
    );
    expect((await stickyWindows()).map((w) => w.id)).toEqual([note.id]);

    // Asked again a while later, the program closes the note without its page.
    await waitFor(
      "the unanswered note closed",
      async () => {
        if ((await stickyWindows()).length === 0) return true;
        await run("wmctrl", ["-i", "-c", note.id], desktop.env);
        return undefined;
      },
      { intervalMs: 250 },
    );
    expect(notes()).toEqual([
      { workspaceId: "w1", documentId: "d1", pinned: true, open: false },
      { workspaceId: "w1", documentId: "d0", pinned: false, open: false },
      { workspaceId: "w1", documentId: "d2", pinned: false, open: false },
    ]);
  });

  it("opens one window for two calls at once, and tells the main window when the list cannot be saved", async () => {
    const program = driver!;
    const answers = await program.executeAsync<string>(
      `const done = arguments[arguments.length - 1];
       const open = () => window.__VINDRA__.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d3" }).then(() => "ok", String);
       Promise.all([open(), open()]).then((both) => done(JSON.stringify(both)));`,
    );
    expect(JSON.parse(answers)).toEqual(["ok", "ok"]);
    await waitFor("the note's window", async () => ((await stickyWindows()).length === 1 ? true : undefined));
    expect(await stickyWindows()).toHaveLength(1);

    // A file where the data folder should be: the note still opens, and the page hears that it was not kept.
    const folder = join(String(desktop.env.XDG_DATA_HOME), APP_ID);
    renameSync(folder, `${folder}.kept`);
    writeFileSync(folder, "not a folder");
    try {
      const heard = await program.executeAsync<string>(
        `const done = arguments[arguments.length - 1];
         window.__VINDRA__.listen("desktop:settings-not-saved", () => done("heard"))
           .then(() => window.__VINDRA__.invoke("open_sticky_note", { workspaceId: "w1", documentId: "d4" }))
           .catch((error) => done(String(error)));`,
      );
      expect(heard).toBe("heard");
      await waitFor("the unsaved note's window", async () => ((await stickyWindows()).length === 2 ? true : undefined));
    } finally {
      rmSync(folder);
      renameSync(`${folder}.kept`, folder);
    }
  });
});

describe("tray and start at login", () => {
  let desktop: DesktopSession;
  let tray: TrayHostStandIn;
  let driver: ProgramDriver | undefined;
  let program: { child: ChildProcess } | undefined;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
    tray = await TrayHostStandIn.start(desktop.env);
  });

  afterAll(async () => {
    await driver?.quit();
    if (program) await stopProcess(program.child);
    await tray?.stop();
    await desktop?.stop();
  });

  it("shows the menu in the page's language and acts on its items", async () => {
    const env = desktop.env;
    driver = await ProgramDriver.launch(programBinary(), [], env);
    await findWindowHandle(driver, MAIN_PAGE);
    // The page reports its own language once it has mounted; let that happen
    // before the test changes the language, so the two cannot cross.
    await driver.settledOnSignIn();
    const item = await tray.item(0);
    expect(await menuOf(env, item)).toEqual(menu(["Abrir Vindra", "Nova nota adesiva", "Buscar", "", "Sair do Vindra"]));

    // The page reports its language when it starts: change it the way a
    // person does, and the tray and the settings file follow.
    const switchPageLanguage = async (locale: string, labels: string[]) => {
      await driver!.execute("localStorage.setItem('vindra-locale', arguments[0]);", [locale]);
      await driver!.navigate("vindra://localhost/");
      await waitFor(`the ${locale} menu`, async () =>
        JSON.stringify(await menuOf(env, item)) === JSON.stringify(menu(labels)) ? true : undefined,
      );
      await waitFor(`"${locale}" in the settings file`, async () => (settingsFile(env).locale === locale ? true : undefined));
    };
    await switchPageLanguage("en", ["Open Vindra", "New sticky note", "Search", "", "Quit Vindra"]);
    await switchPageLanguage("es", ["Abrir Vindra", "Nueva nota adhesiva", "Buscar", "", "Salir de Vindra"]);
    await driver.settledOnSignIn();

    const [bus, path] = item;
    await driver.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__created = [];
       window.__VINDRA__.listen('desktop:create-sticky-note', ({ payload }) => window.__created.push(payload)).then(() => done(true));`,
    );
    await helperOutput(env, ["click", bus, path, "Nueva nota adhesiva"]);
    const created = await waitFor("the new-note event", async () => {
      const payloads = await driver!.execute<unknown[]>("return window.__created;");
      return payloads.length ? payloads : undefined;
    });
    expect(created).toEqual([null]);

    await helperOutput(env, ["click", bus, path, "Buscar"]);
    await waitSearch(env, true);
  });

  it("writes and removes the start-at-login entry", async () => {
    const entry = join(String(desktop.env.XDG_CONFIG_HOME), "autostart", `${APP_ID}.desktop`);
    const settings = (autostartEnabled: boolean) => ({
      ok: true,
      value: { searchShortcut: DEFAULT_SHORTCUT, shortcutIssue: null, autostartEnabled },
    });
    expect(await driver!.invoke("set_desktop_autostart", { enabled: true })).toEqual(settings(true));
    expect(readFileSync(entry, "utf8")).toMatch(/^Exec=.* --autostart$/m);
    expect(await driver!.invoke("set_desktop_autostart", { enabled: true })).toEqual(settings(true));
    expect(await driver!.invoke("set_desktop_autostart", { enabled: false })).toEqual(settings(false));
    expect(existsSync(entry)).toBe(false);
    expect(await driver!.invoke("get_desktop_settings")).toEqual(settings(false));
  });

  it("quits with status 0 from the tray", async () => {
    const [firstBus] = await tray.item(0);
    await helperOutput(desktop.env, ["click", firstBus, (await tray.item(0))[1], "Salir de Vindra"]);
    await waitFor("the first program gone from the bus", async () =>
      (await nameHasOwner(desktop.env, firstBus)) === false ? true : undefined,
    );
    await driver!.quit();
    driver = undefined;

    // Started directly, so that its exit status can be read.
    program = startProgram([], desktop.env);
    const [bus, path] = await tray.item(1);
    await helperOutput(desktop.env, ["click", bus, path, "Salir de Vindra"]);
    expect(await exitOf(program.child)).toBe(0);
    program = undefined;
  });
});

describe("a note made from the tray", () => {
  const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";
  const SHOTS = fileURLToPath(new URL("../../out/sticky-note/", import.meta.url));
  const NOTE_PAGE = /sticky-note\.html\?workspaceId=([0-9a-f-]+)&documentId=([0-9a-f-]+)&pinned=([01])$/;
  let setup: DesktopWithService;
  let tray: TrayHostStandIn;
  let service: DevService;
  let env: NodeJS.ProcessEnv;
  let driver: ProgramDriver | undefined;

  beforeAll(async () => {
    setup = await startDesktopWithService();
    ({ service, env } = setup);
    tray = await TrayHostStandIn.start(setup.desktop.env);
  });

  afterAll(async () => {
    await driver?.quit();
    await tray?.stop();
    await setup?.stop();
  });

  const stickyWindows = async () => (await shownWindows(env)).filter((w) => w.width === 360 && w.height === 420);
  const noteText = (program: ProgramDriver) =>
    waitFor("the note's text area", () =>
      program.execute<string | null>("return document.querySelector('textarea')?.value ?? null;").then((v) => v ?? undefined),
    );
  const status = (program: ProgramDriver) =>
    program.execute<string>("return document.querySelector('[data-sticky-status]')?.textContent ?? '';");
  // Pressing a footer button that makes the native side destroy the page: pressed once the script answered.
  const pressLater = (program: ProgramDriver, label: string) =>
    program.execute(`setTimeout(() => document.querySelector('button[aria-label="${label}"]').click()); return true;`);

  async function storedHtml(workspaceId: string, documentId: string): Promise<string> {
    await fetch(`${service.origin}/__test/api/tokens`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ tokens: { "sticky-token": ANA } }),
    });
    const answer = await fetch(`${service.origin}/api/workspaces/${workspaceId}/documents/${documentId}/page-content`, {
      headers: { authorization: "Bearer sticky-token" },
    });
    return ((await answer.json()) as { html: string }).html;
  }

  it("shows its page, saves what is typed, pins above other windows, comes back at the next start and closes", async () => {
    await fetch(`${service.origin}/__test/oidc/auto-approve`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ sub: ANA }),
    });
    driver = await ProgramDriver.launch(programBinary(), [], env);
    const program = driver;
    await findWindowHandle(program, MAIN_PAGE);
    await program.settledOnSignIn();
    await waitFor("the sign-in button", () =>
      program
        .execute<boolean>(
          `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Continuar com a Kelbor" && !b.disabled);
           button?.click();
           return !!button;`,
        )
        .then((pressed) => pressed || undefined),
    );
    await waitFor("the signed-in workspace list", () =>
      program
        .execute<boolean>("return location.pathname === '/' && document.body.innerText.includes('Ana Souza');")
        .then((v) => v || undefined),
    );

    const [bus, path] = await tray.item(0);
    await helperOutput(env, ["click", bus, path, "Nova nota adesiva"]);
    const note = await waitFor("the new note's window", async () => (await stickyWindows())[0]);
    await findWindowHandle(program, NOTE_PAGE);
    const [, workspaceId = "", documentId = ""] = NOTE_PAGE.exec(await program.url()) ?? [];
    expect(await noteText(program)).toBe("");
    await waitFor("the page's title on the note", async () =>
      (await stickyWindows())[0]?.title.startsWith("Nota adesiva · ") ? true : undefined,
    );

    await program.execute("document.querySelector('textarea').focus(); return true;");
    await run("xdotool", ["windowactivate", "--sync", note.id], env);
    await run("xdotool", ["type", "--delay", "30", "Comprar pao"], env);
    await key(env, "Return");
    await run("xdotool", ["type", "--delay", "30", "leite"], env);
    await waitFor("the note saved", async () =>
      (await status(program)) === "Salvo" && (await storedHtml(workspaceId, documentId)) !== "" ? true : undefined,
    );
    // One paragraph per line, each with a block id of its own, as the main editor gives them.
    expect(await storedHtml(workspaceId, documentId)).toMatch(
      /^<p data-block-id="[0-9a-f-]{36}">Comprar pao<\/p><p data-block-id="[0-9a-f-]{36}">leite<\/p>$/,
    );
    expect(
      await program.execute("return localStorage.getItem(arguments[0]);", [`vindra:desktop:sticky:${documentId}`]),
    ).toBeNull();
    await saveScreenshot(program, SHOTS, "saved.png");

    await pressLater(program, "Fixar no topo");
    await findWindowHandle(
      program,
      new RegExp(`sticky-note\\.html\\?workspaceId=${workspaceId}&documentId=${documentId}&pinned=1$`),
    );
    await waitFor("the pinned note above others", async () =>
      (await stickyWindows())[0]?.states.includes("_NET_WM_STATE_ABOVE") ? true : undefined,
    );
    expect(await noteText(program)).toBe("Comprar pao\nleite");
    expect(
      await program.execute("return document.querySelector('button[aria-label=\"Desafixar\"]')?.getAttribute('aria-pressed');"),
    ).toBe("true");

    await program.quit();
    driver = await ProgramDriver.launch(programBinary(), [], env);
    const restarted = driver;
    await findWindowHandle(restarted, NOTE_PAGE);
    expect(await restarted.url()).toMatch(new RegExp(`documentId=${documentId}&pinned=1$`));
    await waitFor("the note's text after the restart", async () =>
      (await noteText(restarted)) === "Comprar pao\nleite" ? true : undefined,
    );
    await waitFor("the reopened note above others", async () =>
      (await stickyWindows())[0]?.states.includes("_NET_WM_STATE_ABOVE") ? true : undefined,
    );
    await saveScreenshot(restarted, SHOTS, "reopened.png");

    await waitFor("the reopened note saved", async () => ((await status(restarted)) === "Salvo" ? true : undefined));
    await pressLater(restarted, "Fechar nota");
    await waitFor("the note closed", async () => ((await stickyWindows()).length === 0 ? true : undefined));
    expect(settingsFile(env).stickyNotes).toEqual([{ workspaceId, documentId, pinned: true, open: false }]);
  });
});
