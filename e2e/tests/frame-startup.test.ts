// The pages' inline start-up script as it ships: one text in all three pages, the hash the native build
// puts in the pages' policy, and the theme and language painted before any module of the client runs.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { readStartupScript } from "../../web/vite-plugins/inline-startup";
import { launchBrowser, type BrowserSession } from "../src/browser.js";
import { inlineScriptHashes } from "../src/browser-policy.js";
import { serveStatic, WEB_DIST, type StaticSite } from "../src/browser-static.js";

const REPOSITORY = fileURLToPath(new URL("../..", import.meta.url));
const PAGES = ["index.html", "desktop-search.html", "sticky-note.html"] as const;
const SOURCE_SCRIPT = readStartupScript(join(REPOSITORY, "web/src/startup/inline-startup.js"));

/** The manifest generator of the native build under test, when one was built. */
const generator = join(
  process.env.VINDRA_BINARY ? dirname(process.env.VINDRA_BINARY) : join(REPOSITORY, "build/shell"),
  "vindra-manifest-gen",
);

let site: StaticSite;
let browser: BrowserSession;

beforeAll(async () => {
  // The pages' policy names the service; no request of these tests reaches it.
  site = await serveStatic([WEB_DIST], "http://127.0.0.1:9");
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

afterEach(() => browser.assertNoViolations());

describe("the start-up script in the built pages", () => {
  it("is the one inline script of every page, the same text as its source", async () => {
    for (const page of PAGES) {
      const html = await readFile(join(WEB_DIST, page), "utf8");
      expect(inlineScriptHashes(html)).toEqual([`'sha256-${createHash("sha256").update(SOURCE_SCRIPT).digest("base64")}'`]);
    }
  });

  it.skipIf(!existsSync(generator))("is hashed by the native build into the pages' policy", async () => {
    const out = await mkdtemp(join(tmpdir(), "vindra-manifest-"));
    try {
      const version = (JSON.parse(readFileSync(join(REPOSITORY, "manifest/app.json"), "utf8")) as { version: string }).version;
      const output = join(out, "manifest_data.cc");
      await promisify(execFile)(generator, [
        "--manifest-dir",
        join(REPOSITORY, "manifest"),
        "--web-dist",
        WEB_DIST,
        "--app-id",
        "org.example.vindra.test",
        "--service-origin",
        "https://service.example",
        "--auth-issuer",
        "https://issuer.example",
        "--public-web-origin",
        "https://web.example",
        "--updater-pubkey-file",
        join(REPOSITORY, "manifest/updater-public-key.txt"),
        "--version",
        version,
        "--output",
        output,
      ]);
      const generated = await readFile(output, "utf8");
      const table = /kPageScriptHashesData\[\] = \{([\s\S]*?)\};/.exec(generated)?.[1] ?? "";
      const hashes = Object.fromEntries(
        [...table.matchAll(/std::string_view\("([^"]+)", \d+\), std::string_view\("('sha256-[^']+')", \d+\)/g)].map(
          ([, page = "", hash = ""]) => [page, hash],
        ),
      );
      const expected = `'sha256-${createHash("sha256").update(SOURCE_SCRIPT).digest("base64")}'`;
      expect(hashes).toEqual(Object.fromEntries(PAGES.map((page) => [`/${page}`, expected])));
    } finally {
      await rm(out, { recursive: true, force: true });
    }
  });
});

/** Records, in every module of the client before its own code, what the start-up script had painted. */
async function recordAtFirstModule(page: Page) {
  await page.route(/\/assets\/.+\.js$/, async (route) => {
    const answer = await route.fetch();
    const probe =
      "globalThis.__atFirstModule ??= { dark: document.documentElement.classList.contains('dark'), lang: document.documentElement.lang };\n";
    await route.fulfill({ response: answer, body: probe + (await answer.text()) });
  });
}

interface Painted {
  dark: boolean;
  lang: string;
}

async function openPainted(path: string, stored: Record<string, string>, scheme: "light" | "dark") {
  const page = await browser.context.newPage();
  await page.emulateMedia({ colorScheme: scheme });
  await recordAtFirstModule(page);
  await page.addInitScript((values) => {
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, stored);
  await page.goto(`${site.origin}${path}`);
  await page.waitForFunction(() => document.getElementById("root")?.childElementCount);
  const first = await page.evaluate(() => (globalThis as unknown as { __atFirstModule: Painted }).__atFirstModule);
  return { page, first };
}

describe("theme and language before any module runs", () => {
  it.each([
    {
      name: "a stored dark theme",
      path: "/login",
      stored: { "vindra-theme": "dark" },
      scheme: "light",
      dark: true,
      settled: true,
    },
    {
      name: "a stored system theme on a dark desktop",
      path: "/sticky-note.html",
      stored: { "vindra-theme": "system" },
      scheme: "dark",
      dark: true,
      settled: true,
    },
    {
      name: "a stored light theme on a dark desktop",
      path: "/desktop-search.html",
      stored: { "vindra-theme": "light" },
      scheme: "dark",
      dark: false,
      settled: false,
    },
    {
      name: "an unknown theme paints light, then follows the desktop",
      path: "/login",
      stored: { "vindra-theme": "sepia" },
      scheme: "dark",
      dark: false,
      settled: true,
    },
  ] as const)("$name", async ({ path, stored, scheme, dark, settled }) => {
    const { page, first } = await openPainted(path, stored, scheme);
    expect(first.dark).toBe(dark);
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(settled);
    await page.close();
  });

  it.each([
    { name: "a stored language", stored: { "vindra-locale": "es" }, lang: "es", heading: "Iniciar sesión en Vindra" },
    // The start-up script takes only the three exact values; the client then reads "es-MX" as "es".
    {
      name: "a stored region other than pt-BR paints the browser's language first",
      stored: { "vindra-locale": "es-MX" },
      lang: "en",
      heading: "Iniciar sesión en Vindra",
    },
    { name: "a stored Portuguese", stored: { "vindra-locale": "pt-BR" }, lang: "pt-BR", heading: "Entrar no Vindra" },
  ])("$name", async ({ stored, lang, heading }) => {
    const { page, first } = await openPainted("/login", stored, "light");
    expect(first.lang).toBe(lang);
    await expect.poll(() => page.locator("h1").textContent()).toBe(heading);
    await page.close();
  });
});
