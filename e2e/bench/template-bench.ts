// Creating a page from the largest template ("Plano de projeto"), in Chromium against the development
// service: the time from the pick in the templates dialog to an editable editor holding the template's blocks
// (the page created, its first content stored, the route changed and the page loaded), p95 over 12 picks.
//
//   npx tsx e2e/bench/template-bench.ts
import type { Page } from "playwright-core";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a32";
const ROUNDS = 12;
const TARGET_P95_MS = 1_000;

async function pickToEditable(page: Page, origin: string): Promise<number> {
  await page.goto(`${origin}/w/${WS}`);
  await page.waitForSelector("[data-slot=document-tree]", { timeout: 60_000 });
  await page.locator("body").press("Control+k");
  await page.locator("#vindra-global-search").fill("modelo");
  await page.locator("#vindra-search-results [role=option]", { hasText: "Página com modelo" }).first().click();
  const card = page.locator("[data-template=project]");
  await card.waitFor();
  const { started, from } = await page.evaluate(() => {
    const at = performance.now();
    document.querySelector<HTMLButtonElement>("[data-template=project]")?.click();
    return { started: at, from: location.pathname };
  });
  // The start page may show the page made last; the new one has an address of its own.
  const ended = await page.waitForFunction(
    (before) => {
      if (location.pathname === before || !location.pathname.includes("/d/")) return null;
      const editor = document.querySelector(".vindra-editor[contenteditable=true]");
      return editor?.textContent?.includes("Transforme cada próximo passo") ? performance.now() : null;
    },
    from,
    { timeout: 60_000, polling: 5 },
  );
  return ((await ended.jsonValue()) as number) - started;
}

async function main() {
  const site = await startSessionSite();
  try {
    await site.service.control("/reset");
    await site.service.control("/api/reset", {
      fixture: {
        workspaces: [{ id: WS, name: "Bench" }],
        members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
        documents: [],
      },
    });
    await site.service.control("/api/tokens", { tokens: { "template-token": ANA } });
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "template-token") });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.waitForSelector("[data-slot=document-tree]", { timeout: 60_000 });
    const origin = page.url().split("/w/")[0] ?? "";
    // A first pick loads the dialog's and the editor's code; the figures are for picks with it at hand.
    await pickToEditable(page, origin);
    const samples: number[] = [];
    for (let round = 0; round < ROUNDS; round += 1) samples.push(await pickToEditable(page, origin));
    const { median, p95, max, n } = sampleStats(samples);
    console.log(
      `page from the "project" template, pick to editable: median ${median.toFixed(1)} ms  p95 ${p95.toFixed(1)} ms` +
        `  max ${max.toFixed(1)} ms  (n=${n}; target p95 ≤ ${TARGET_P95_MS} ms, ratio ${(p95 / TARGET_P95_MS).toFixed(2)})`,
    );
  } finally {
    await site.stop();
  }
}

await main();
