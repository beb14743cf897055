// The search window of the real program on a private desktop, against the development service at the address
// the program was built with: signed in through the system browser from the main window, the system-wide
// shortcut shows the window with its input focused, typed keys list hits, and Enter opens the document in the
// main window while the search window hides.
import { chmodSync, mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDevService, type DevService } from "../../devservice/src/server.js";
import { SEED } from "../../devservice/src/workspace/seed.js";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { run, waitFor } from "../src/processes.js";
import { activeWindow, programBinary, shownSearchWindow, xdotool } from "../src/program.js";
import { findWindowHandle, ProgramDriver } from "../src/webdriver.js";

// The web client inside the program talks to the service it was built for.
const SERVICE_PORT = 5000;
const ANA = "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40";
const SHOTS = join(tmpdir(), "vindra-e2e-shots");

/**
 * The default browser of the private desktop follows an address as a browser would, redirects included, so
 * the provider's approval reaches the program's loopback listener.
 */
function installTestBrowser(env: NodeJS.ProcessEnv, root: string): void {
  const browser = join(root, "browser");
  writeFileSync(
    browser,
    '#!/bin/sh\nexec curl --silent --show-error --location --max-redirs 5 --max-time 60 --output /dev/null "$1"\n',
  );
  chmodSync(browser, 0o755);
  const applications = join(String(env.XDG_DATA_HOME), "applications");
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, "vindra-test-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  writeFileSync(
    join(String(env.XDG_CONFIG_HOME), "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=vindra-test-browser.desktop\nx-scheme-handler/https=vindra-test-browser.desktop\n",
  );
}

/**
 * The class names on the page that no rule of its style sheets names; markers that carry no style of their own
 * (the icons' names, Tailwind's `group` and `peer`) are left out.
 */
const UNSTYLED_CLASSES = `
  const selectors = [];
  const collect = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSStyleRule) selectors.push(rule.selectorText);
      if ("cssRules" in rule) collect(rule.cssRules);
    }
  };
  for (const sheet of document.styleSheets) collect(sheet.cssRules);
  const named = selectors.join(" ");
  const used = new Set();
  for (const element of document.querySelectorAll("[class]"))
    for (const name of element.classList) if (!/^(lucide|group$|peer$)/.test(name)) used.add(name);
  return [...used].filter((name) => !named.includes("." + CSS.escape(name)));
`;

async function control(service: DevService, path: string, body: unknown): Promise<void> {
  const answer = await fetch(`${service.origin}/__test${path}`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`control ${path}: ${answer.status} ${await answer.text()}`);
}

describe("search window of the real program", () => {
  let desktop: DesktopSession;
  let service: DevService;
  let driver: ProgramDriver;
  let main: string;
  let search: string;

  /** Runs a script in the search window's page, then returns to the main window. */
  async function inSearch<T>(script: string): Promise<T> {
    await driver.switchToWindow(search);
    try {
      return await driver.execute<T>(script);
    } finally {
      await driver.switchToWindow(main);
    }
  }

  beforeAll(async () => {
    desktop = await startDesktopSession();
    installTestBrowser(desktop.env, desktop.root);
    service = await startDevService({ port: SERVICE_PORT }).catch((error: unknown) => {
      throw new Error(`the development service needs port ${SERVICE_PORT}, which the program was built for: ${String(error)}`);
    });
    await control(service, "/oidc/auto-approve", { sub: ANA });
    driver = await ProgramDriver.launch(programBinary(), [], desktop.env);
    main = await findWindowHandle(driver, /\/index\.html$/);
    search = await findWindowHandle(driver, /desktop-search\.html$/);
    await driver.switchToWindow(main);
    // The main page's routes start at "/", which the embedded content answers with the main page.
    await driver.navigate("vindra://localhost/");

    // Signing in the main window through the system browser; the search page loaded before that.
    const clicked = await waitFor("the sign-in button", () =>
      driver
        .execute<boolean>(
          "const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Continuar com a Kelbor'));" +
            "if (!button) return undefined; button.click(); return true;",
        )
        .then((done) => done ?? undefined),
    );
    expect(clicked).toBe(true);
    await waitFor("the main window signed in", async () =>
      new URL(await driver.url()).pathname === "/login" ? undefined : true,
    );
  });

  afterAll(async () => {
    await driver?.quit();
    await service?.close();
    await desktop?.stop();
  });

  it("shows the window with its input focused on the system-wide shortcut, signed in as the main window is", async () => {
    const env = desktop.env;
    expect(await shownSearchWindow(env)).toBeUndefined();
    await xdotool(env, ["key", "ctrl+shift+space"]);
    const id = await waitFor("the search window shown", async () => (await shownSearchWindow(env))?.id);
    await waitFor("the search window active", async () => ((await activeWindow(env)) === Number(id) ? true : undefined));
    await waitFor("the input focused", async () =>
      (await inSearch<string | null>("return document.activeElement && document.activeElement.id;")) === "vindra-global-search"
        ? true
        : undefined,
    );
  });

  it("lists the development service's hits for typed keys", async () => {
    const env = desktop.env;
    await xdotool(env, ["type", "--delay", "40", "roteiro"]);
    // The keys are sent once xdotool returns, not yet handled by the page.
    const typed = "return document.getElementById('vindra-global-search').value;";
    await waitFor("the typed text in the input", async () => ((await inSearch<string>(typed)) === "roteiro" ? true : undefined));
    const texts = await waitFor("the hits", async () => {
      const shown = await inSearch<string[]>(
        "return [...document.querySelectorAll('#vindra-search-results [role=option]')].map((o) => o.innerText);",
      );
      return shown.some((text) => text.includes("Roteiro 2025")) ? shown : undefined;
    });
    expect(texts[0]).toContain("Roteiro 2025");

    // Drawn with the window's style sheet, which the program serves with its type.
    expect(await inSearch<string>("return getComputedStyle(document.querySelector('header')).display;")).toBe("flex");
    // The window loads a sheet of its own, made from what it draws: a class from elsewhere would show unstyled.
    expect(await inSearch<string[]>(UNSTYLED_CLASSES)).toEqual([]);

    // The picture is taken once the page has settled and painted what it shows.
    await waitFor("the search settled", async () =>
      (await inSearch<number>("return document.querySelectorAll('[data-slot=spinner]').length;")) === 0 ? true : undefined,
    );
    await driver.switchToWindow(search);
    await driver.executeAsync(
      "const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));",
    );
    await driver.switchToWindow(main);
    mkdirSync(SHOTS, { recursive: true });
    const shot = join(SHOTS, "search-window.png");
    const id = (await shownSearchWindow(env))!.id;
    expect((await run("import", ["-window", id, shot], env)).code).toBe(0);
    console.log(`search window screenshot: ${shot}`);
  });

  it("opens the chosen document in the main window on Enter and hides the search window", async () => {
    const env = desktop.env;
    await xdotool(env, ["key", "Return"]);
    await waitFor("the search window hidden", async () => ((await shownSearchWindow(env)) === undefined ? true : undefined));
    await waitFor("the document in the main window", async () =>
      new URL(await driver.url()).pathname === `/w/${SEED.product}/d/${SEED.roadmap}` ? true : undefined,
    );
    expect(await driver.invoke("take_pending_desktop_document")).toEqual({ ok: true, value: null });
  });
});
