// Closing the real program right after typing, as a person does, with keys typed through the X server: by the
// main window's close button, by Ctrl+Q and by the tray's "Sair do Vindra", what was typed is stored when the
// program has ended, and shows at the next start; with the service out of reach it comes back as the local
// draft. A sticky note closed within its autosave delay has its text stored before its window is gone.
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { DevService } from "../../devservice/src/server.js";
import { helperOutput, TrayHostStandIn } from "../src/desktop-helper.js";
import { startDesktopWithService, type DesktopWithService } from "../src/desktop-with-service.js";
import { run, waitFor } from "../src/processes.js";
import { programBinary, shownWindows, xdotool, type ShownWindow } from "../src/program.js";
import { findWindowHandle, ProgramDriver } from "../src/webdriver.js";

const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";
const WS = "7b1d2c3e-4f50-4a6b-8c7d-9e0f1a2b3c90";
const DOC = "0a1b2c3d-0000-4000-8000-0000000000e1";
const NOTE = "0a1b2c3d-0000-4000-8000-0000000000e2";
const TOKEN = "closing-ana-token";
const FIXTURE = {
  workspaces: [{ id: WS, name: "Fechar" }],
  members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
  documents: [
    { id: DOC, workspaceId: WS, kind: "page", title: "Diário", createdBy: ANA },
    { id: NOTE, workspaceId: WS, kind: "page", title: "Lembretes", createdBy: ANA },
  ],
  pages: [{ documentId: DOC, revisions: [{ html: "<p>Começo.</p>", by: ANA, daysAgo: 1 }] }],
};
const MAIN_PAGE = /^vindra:\/\/localhost\/(?!desktop-search\.html|sticky-note\.html)/;
const NOTE_PAGE = new RegExp(`sticky-note\\.html\\?workspaceId=${WS}&documentId=${NOTE}&pinned=0$`);
const isMain = (w: ShownWindow) => w.width === 1200 && w.height === 800;
const isNote = (w: ShownWindow) => w.width === 360 && w.height === 420;

describe("closing right after typing", () => {
  let setup: DesktopWithService;
  let service: DevService;
  let env: NodeJS.ProcessEnv;
  let tray: TrayHostStandIn | undefined;
  let driver: ProgramDriver | undefined;

  const control = async (path: string, body: unknown) => {
    const answer = await fetch(`${service.origin}/__test${path}`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify(body),
    });
    if (!answer.ok) throw new Error(`${path}: ${answer.status} ${await answer.text()}`);
  };
  const storedText = async (documentId: string) => {
    const answer = await fetch(`${service.origin}/api/workspaces/${WS}/documents/${documentId}/page-content`, {
      headers: { authorization: `Bearer ${TOKEN}` },
    });
    return ((await answer.json()) as { html: string }).html.replace(/<[^>]+>/g, "");
  };

  beforeAll(async () => {
    setup = await startDesktopWithService();
    ({ service, env } = setup);
    await control("/api/reset", { fixture: FIXTURE });
    await control("/api/tokens", { tokens: { [TOKEN]: ANA } });
    await control("/oidc/auto-approve", { sub: ANA });
    // The page stays in the saving mode, written as a whole: no shared room takes it over.
    await control("/faults", {
      method: "POST",
      path: `/api/workspaces/${WS}/documents/${DOC}/collaboration-ticket`,
      status: 503,
      count: 1000,
    });
  });

  afterAll(async () => {
    await driver?.quit();
    await tray?.stop();
    await setup?.stop();
  });

  /** Starts the program, signed in (the first start signs in through the system browser), on the page. */
  async function start(): Promise<{ program: ProgramDriver; pid: number }> {
    await finished();
    const program = await ProgramDriver.launch(programBinary(), [], env);
    driver = program;
    await findWindowHandle(program, MAIN_PAGE);
    const signedIn = await waitFor("the main page settled", () =>
      program
        .execute<string | null>(
          `if (location.pathname === "/login") {
             const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Continuar com a Kelbor" && !b.disabled);
             button?.click();
             return null;
           }
           return document.body.innerText.includes("Ana Souza") ? "yes" : null;`,
        )
        .then((v) => v ?? undefined),
    );
    expect(signedIn).toBe("yes");
    await program.navigate(`vindra://localhost/w/${WS}/d/${DOC}`);
    return { program, pid: program.programPid(realpathSync(programBinary())) };
  }

  /** The page's text once its editor shows it. */
  const pageText = (program: ProgramDriver) =>
    waitFor("the page's editor", () =>
      program
        .execute<string | null>("return document.querySelector('.vindra-editor[contenteditable=true]')?.textContent ?? null;")
        .then((v) => v ?? undefined),
    );

  /** Puts the caret at the end of the page's text and the main window in front. */
  async function caretAtEnd(program: ProgramDriver): Promise<void> {
    await pageText(program);
    await program.execute(`const editor = document.querySelector('.vindra-editor[contenteditable=true]');
      editor.focus();
      const range = document.createRange();
      range.selectNodeContents(editor.lastElementChild);
      range.collapse(false);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      return true;`);
    const main = await waitFor("the main window", async () => (await shownWindows(env)).find(isMain));
    await run("xdotool", ["windowactivate", "--sync", main.id], env);
  }

  const typeKeys = (text: string) => run("xdotool", ["type", "--delay", "30", text], env);

  /** Waits until the program's process has ended (a zombie its driver has not reaped yet counts as ended). */
  const ended = (pid: number) =>
    waitFor("the program ended", () => {
      const status = `/proc/${pid}/status`;
      if (!existsSync(status)) return true;
      try {
        return /State:\s+Z/.test(readFileSync(status, "utf8")) ? true : undefined;
      } catch {
        return true;
      }
    });

  /** Ends the driver, and with it a program still running. */
  async function finished(): Promise<void> {
    await driver?.quit();
    driver = undefined;
  }

  it("keeps what was typed when the close button ends the program, and shows it at the next start", async () => {
    const { program, pid } = await start();
    await caretAtEnd(program);
    await typeKeys(" Mais um pouco.");
    const main = (await shownWindows(env)).find(isMain)!;
    await run("wmctrl", ["-i", "-c", main.id], env);
    await ended(pid);
    expect(await storedText(DOC)).toBe("Começo. Mais um pouco.");

    const again = await start();
    await waitFor("the typed text at the next start", async () =>
      (await pageText(again.program)) === "Começo. Mais um pouco." ? true : undefined,
    );
  });

  it("keeps what was typed when Ctrl+Q ends the program", async () => {
    const { program, pid } = await start();
    await caretAtEnd(program);
    await typeKeys(" E mais.");
    await xdotool(env, ["key", "ctrl+q"]);
    await ended(pid);
    expect(await storedText(DOC)).toBe("Começo. Mais um pouco. E mais.");
  });

  it("keeps the page's and a note's text when the tray's quit ends the program", async () => {
    tray = await TrayHostStandIn.start(env);
    const { program, pid } = await start();
    const [bus, path] = await tray.item(0);
    expect(await program.invoke("open_sticky_note", { workspaceId: WS, documentId: NOTE })).toEqual({ ok: true, value: null });
    const note = await waitFor("the note's window", async () => (await shownWindows(env)).find(isNote));
    const main = await findWindowHandle(program, MAIN_PAGE);
    await program.switchToWindow(await findWindowHandle(program, NOTE_PAGE));
    await waitFor("the note's text area", () =>
      program.execute<boolean>("return !!document.querySelector('textarea:not([readonly])');").then((v) => v || undefined),
    );
    await program.execute("document.querySelector('textarea').focus(); return true;");
    await run("xdotool", ["windowactivate", "--sync", note.id], env);
    await typeKeys("abc");
    await program.switchToWindow(main);
    await caretAtEnd(program);
    await typeKeys(" Fim.");
    await helperOutput(env, ["click", bus, path, "Sair do Vindra"]);
    await ended(pid);
    expect(await storedText(DOC)).toBe("Começo. Mais um pouco. E mais. Fim.");
    expect(await storedText(NOTE)).toBe("abc");
  });

  it("stores a note's text before its window closes within the autosave delay", async () => {
    // The note left open at the quit comes back with the next start.
    const { program } = await start();
    const note = await waitFor("the restored note's window", async () => (await shownWindows(env)).find(isNote));
    await program.switchToWindow(await findWindowHandle(program, NOTE_PAGE));
    await waitFor("the note's text", () =>
      program
        .execute<string | null>("return document.querySelector('textarea:not([readonly])')?.value ?? null;")
        .then((v) => (v === "abc" ? true : undefined)),
    );
    await program.execute(
      "const area = document.querySelector('textarea'); area.focus(); area.setSelectionRange(3, 3); return true;",
    );
    await run("xdotool", ["windowactivate", "--sync", note.id], env);
    await typeKeys("def");
    await run("wmctrl", ["-i", "-c", note.id], env);
    await waitFor("the note's window gone", async () => ((await shownWindows(env)).some(isNote) ? undefined : true));
    expect(await storedText(NOTE)).toBe("abcdef");
  });

  it("keeps what was typed as the local draft when the service cannot take it, and offers it back", async () => {
    const { program, pid } = await start();
    await caretAtEnd(program);
    await control("/faults", {
      method: "PUT",
      path: `/api/workspaces/${WS}/documents/${DOC}/page-content`,
      drop: true,
      count: 1000,
    });
    await typeKeys(" Sem rede.");
    await xdotool(env, ["key", "ctrl+q"]);
    await ended(pid);
    expect(await storedText(DOC)).toBe("Começo. Mais um pouco. E mais. Fim.");
    await control("/faults", { method: "PUT", path: `/api/workspaces/${WS}/documents/${DOC}/page-content`, count: 0 });

    // The draft is based on the stored revision: it is taken up and saved.
    const again = await start();
    await waitFor("the draft at the next start", async () =>
      (await pageText(again.program)) === "Começo. Mais um pouco. E mais. Fim. Sem rede." ? true : undefined,
    );
    await waitFor("the draft saved", async () =>
      (await storedText(DOC)) === "Começo. Mais um pouco. E mais. Fim. Sem rede." ? true : undefined,
    );
  });
});
