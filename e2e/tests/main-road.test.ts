// The main road of the real program on a private desktop: it starts on the login page, signs in through the
// system browser against the development identity provider, keeps the session in the Secret Service across
// a restart, and signs out back to the login page. Screenshots go to out/main-road.
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { DevService } from "../../devservice/src/server.js";
import type { TestBrowser } from "../src/browser-handler.js";
import { startDesktopWithService, type DesktopWithService } from "../src/desktop-with-service.js";
import { run, startProcess, stopProcess, waitFor } from "../src/processes.js";
import { activeWindow, programBinary, waitForWindow } from "../src/program.js";
import { ProgramDriver, saveScreenshot } from "../src/webdriver.js";

const APP_ID = process.env.VINDRA_APP_ID ?? "app.vindra.desktop";
const ANA = { sub: "0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", name: "Ana Souza" };
const SHOTS = fileURLToPath(new URL("../../out/main-road/", import.meta.url));

interface Screen {
  path: string;
  heading: string | null;
  text: string;
}

const SCREEN = `const url = new URL(location.href);
  return { path: url.pathname + url.search, heading: document.querySelector("main h1")?.textContent ?? null, text: document.body.innerText };`;

async function screenOf(driver: ProgramDriver): Promise<Screen> {
  return driver.execute<Screen>(SCREEN);
}

async function waitForScreen(driver: ProgramDriver, what: string, matches: (screen: Screen) => boolean): Promise<Screen> {
  let last: unknown;
  try {
    return await waitFor(
      what,
      async () => {
        const screen = await screenOf(driver).catch((error: unknown) => {
          last = error;
          return undefined;
        });
        if (screen) last = screen;
        return screen && matches(screen) ? screen : undefined;
      },
      { intervalMs: 100 },
    );
  } catch (error) {
    throw new Error(`${String(error)}; last seen: ${last instanceof Error ? last.message : JSON.stringify(last)}`);
  }
}

async function press(driver: ProgramDriver, label: string): Promise<void> {
  const pressed = await driver.execute<boolean>(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled);
     button?.click();
     return !!button;`,
    [label],
  );
  if (!pressed) throw new Error(`no button "${label}" to press`);
}

/** "Sair da conta", in the user menu when the page has one. */
async function signOut(driver: ProgramDriver): Promise<void> {
  await driver.execute(`document.querySelector("[data-user-menu]")?.click();`);
  await waitFor("the sign-out button", () =>
    press(driver, "Sair da conta").then(
      () => true,
      () => undefined,
    ),
  );
}

async function storedRefreshToken(env: NodeJS.ProcessEnv): Promise<boolean> {
  const answer = await run("secret-tool", ["lookup", "service", APP_ID, "account", "kelbor-refresh-token"], env);
  return answer.code === 0 && answer.stdout.length > 0;
}

const shoot = (driver: ProgramDriver, name: string) => saveScreenshot(driver, SHOTS, name);

describe("main road", () => {
  let setup: DesktopWithService;
  let service: DevService;
  let browser: TestBrowser;
  let env: NodeJS.ProcessEnv;
  let driver: ProgramDriver | undefined;

  beforeAll(async () => {
    setup = await startDesktopWithService();
    ({ service, browser, env } = setup);
  });

  afterAll(async () => {
    await driver?.quit();
    await setup?.stop();
  });

  it("signs in through the system browser, stays signed in across a restart, and signs out", async () => {
    await fetch(`${service.origin}/__test/oidc/auto-approve`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ sub: ANA.sub }),
    });

    driver = await ProgramDriver.launch(programBinary(), [], env);
    const login = await waitForScreen(driver, "the login page", (screen) => screen.heading === "Entrar no Vindra");
    expect(login.path).toBe(`/login?returnTo=${encodeURIComponent("/")}`);
    expect(login.text).toContain("Continuar com a Kelbor");
    await shoot(driver, "login.png");

    // The person's browser comes to the front, as it does when a sign-in opens it.
    const main = Number(await waitForWindow("Vindra", env));
    const browserWindow = startProcess("xmessage", ["-title", "Navegador", "Entrar na Kelbor"], { env });
    const browserId = await waitForWindow("Navegador", env);
    await run("xdotool", ["windowactivate", "--sync", browserId], env);
    expect(await activeWindow(env)).toBe(Number(browserId));

    await press(driver, "Continuar com a Kelbor");
    const signedIn = (screen: Screen) =>
      screen.path === "/" && screen.text.includes(ANA.name) && !screen.text.includes("Carregando");
    await waitForScreen(driver, "the signed-in workspace list", signedIn);
    // Once the sign-in is done, the program is in front again.
    await waitFor("the main window in front", async () => ((await activeWindow(env)) === main ? true : undefined));
    await stopProcess(browserWindow.child);
    expect(browser.opened()).toHaveLength(1);
    expect(browser.opened()[0]).toMatch(new RegExp(`^${service.origin}/oidc/authorize\\?`));
    expect(await storedRefreshToken(env)).toBe(true);
    await shoot(driver, "signed-in.png");

    await driver.quit();
    driver = await ProgramDriver.launch(programBinary(), [], env);
    await waitForScreen(driver, "the workspace list after the restart", signedIn);
    expect(browser.opened()).toHaveLength(1);

    await signOut(driver);
    const out = await waitForScreen(
      driver,
      "the login page after signing out",
      (screen) => screen.heading === "Entrar no Vindra",
    );
    expect(out.path).toBe("/login");
    expect(await storedRefreshToken(env)).toBe(false);
    await shoot(driver, "signed-out.png");
  });
});
