// The real program on a private desktop: its main window, embedded content,
// the command bridge and the close policy.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { exitOf } from "../src/processes.js";
import { closeWindow, programBinary, startProgram, waitForWindow } from "../src/program.js";
import { ProgramDriver } from "../src/webdriver.js";

const ORIGIN = "vindra://localhost";

describe("main window under automation", () => {
  let desktop: DesktopSession;
  let driver: ProgramDriver;

  beforeAll(async () => {
    desktop = await startDesktopSession();
    driver = await ProgramDriver.launch(programBinary(), [], desktop.env);
  });

  afterAll(async () => {
    await driver?.quit();
    await desktop?.stop();
  });

  it("shows the embedded main page", async () => {
    await waitForWindow("Vindra", desktop.env);
    await driver.settledOnSignIn();
    expect(await driver.url()).toMatch(new RegExp(`^${ORIGIN}/login`));
    expect(await driver.title()).toBe("Vindra");
    const page = await driver.execute<{ lang: string; root: boolean; bridge: boolean }>(
      "return { lang: document.documentElement.lang, root: !!document.getElementById('root'), bridge: typeof window.__VINDRA__ === 'object' };",
    );
    expect(page).toEqual({ lang: "pt-BR", root: true, bridge: true });
    const shots = join(desktop.root, "..", "vindra-e2e-shots");
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, "main-window.png"), await driver.screenshot());
  });

  it("answers a route path with the main page and its policy", async () => {
    await driver.navigate(`${ORIGIN}/w/8f14e45f-ceea-467f-a8f6-0e1b2d3c4a5b/d/1a2b3c4d-5e6f-4a1b-8c9d-0e1f2a3b4c5d`);
    const page = await driver.execute<{ root: boolean; inlineScripts: number }>(
      "return { root: !!document.getElementById('root'), inlineScripts: document.querySelectorAll('script:not([src])').length };",
    );
    expect(page).toEqual({ root: true, inlineScripts: 1 });
    // An inline script other than the start-up script is refused by the policy.
    const injected = await driver.execute<boolean>(
      "window.__injected = false; const s = document.createElement('script'); s.textContent = 'window.__injected = true'; document.body.append(s); return window.__injected;",
    );
    expect(injected).toBe(false);
    await driver.navigate(`${ORIGIN}/index.html`);
    await driver.settledOnSignIn();
  });

  it("carries commands and their refusals", async () => {
    const cases: {
      command: string;
      args: Record<string, unknown>;
      expected: { ok: boolean; value?: unknown; error?: unknown };
    }[] = [
      {
        command: "get_desktop_settings",
        args: {},
        // A fresh home on a private X display: the default shortcut, taken without a conflict.
        expected: {
          ok: true,
          value: { searchShortcut: "CommandOrControl+Shift+Space", shortcutIssue: null, autostartEnabled: false },
        },
      },
      { command: "take_pending_desktop_document", args: {}, expected: { ok: true, value: null } },
      {
        command: "open_desktop_document",
        args: { workspaceId: "w" },
        expected: { ok: false, error: 'O comando open_desktop_document precisa do argumento "documentId".' },
      },
      {
        command: "set_search_shortcut",
        args: { accelerator: 5 },
        expected: { ok: false, error: 'O argumento "accelerator" do comando set_search_shortcut deve ser um texto ou nulo.' },
      },
      { command: "Get_Desktop_Settings", args: {}, expected: { ok: false, error: "comando desconhecido: Get_Desktop_Settings" } },
      {
        command: "window:start_dragging",
        args: {},
        expected: { ok: false, error: "comando não permitido nesta janela: window:start_dragging (main)" },
      },
      {
        command: "shell:anything",
        args: {},
        expected: { ok: false, error: "comando não permitido nesta janela: shell:anything (main)" },
      },
    ];
    for (const { command, args, expected } of cases) {
      const answer = await driver.invoke(command, args);
      expect(answer, command).toEqual(expected);
      // toEqual ignores the order of members; the answer keeps a fixed one.
      if (command === "get_desktop_settings") {
        expect(Object.keys(answer.value as object)).toEqual(["searchShortcut", "shortcutIssue", "autostartEnabled"]);
      }
    }
  });

  it("delivers events from the page back to the page", async () => {
    const received = await driver.executeAsync<unknown>(
      `const done = arguments[arguments.length - 1];
       window.__VINDRA__.listen('test:ping', ({ event, payload }) => done({ event, payload }))
         .then(() => window.__VINDRA__.emit('test:ping', { text: "aspas \\" e </script>", n: 1 }))
         .catch((error) => done({ error }));`,
    );
    expect(received).toEqual({ event: "test:ping", payload: { text: 'aspas " e </script>', n: 1 } });
  });

  it("refuses a deeply nested message before reading it, as text or as an object, and keeps answering", async () => {
    // The page's interface hands the program's channel a text: a text too deep is refused before it is read.
    const text = await driver.executeAsync<string>(
      `const done = arguments[arguments.length - 1];
       const deep = "[".repeat(50000) + "]".repeat(50000);
       document.addEventListener("vindra-bridge:reply", (event) => {
         if (event.detail.startsWith("probe\\n")) done(event.detail.slice(6));
       });
       document.dispatchEvent(new CustomEvent("vindra-bridge:call", {
         detail: 'probe\\n{"cmd":"event:emit","args":{"event":"e","payload":' + deep + "}}",
       }));`,
    );
    expect(JSON.parse(text)).toEqual({ ok: false, error: "mensagem da página aninhada demais" });
    // An object as deep is refused with the same words, and the page's scripts cannot post one to the program.
    const object = await driver.executeAsync<{ error: unknown; channel: boolean }>(
      `const done = arguments[arguments.length - 1];
       let deep = {};
       for (let at = 0; at < 50000; at += 1) deep = { a: deep };
       const channel = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vindra);
       window.__VINDRA__.invoke("event:emit", { event: "e", payload: deep })
         .then(() => done({ error: null, channel }), (error) => done({ error, channel }));`,
    );
    expect(object).toEqual({ error: "mensagem da página aninhada demais", channel: false });
    expect(await driver.invoke("take_pending_desktop_document")).toEqual({ ok: true, value: null });
  });

  it("hands a chosen document to the main window", async () => {
    const received = await driver.executeAsync<unknown>(
      `const done = arguments[arguments.length - 1];
       window.__VINDRA__.listen('desktop:open-document', ({ payload }) => done(payload))
         .then(() => window.__VINDRA__.invoke('open_desktop_document', { workspaceId: 'w1', documentId: 'd1' }))
         .catch((error) => done({ error }));`,
    );
    expect(received).toEqual({ workspaceId: "w1", documentId: "d1" });
    expect(await driver.invoke("take_pending_desktop_document")).toEqual({
      ok: true,
      value: { workspaceId: "w1", documentId: "d1" },
    });
    expect(await driver.invoke("take_pending_desktop_document")).toEqual({ ok: true, value: null });
  });
});

describe("close policy without a tray", () => {
  let desktop: DesktopSession;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  it("ends the program with status 0 when the main window is closed", async () => {
    const program = startProgram([], desktop.env);
    await waitForWindow("Vindra", desktop.env);
    await closeWindow("Vindra", desktop.env);
    expect(await exitOf(program.child)).toBe(0);
  });
});
