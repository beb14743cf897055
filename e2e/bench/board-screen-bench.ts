// The board document's screen with a 1,000-element board, in Chromium against the development service: the time
// from the start of the navigation to the board route until the board is interactive (its canvas drawn and the
// add menu offered, which needs the real-time channel), over several opens. Target: p95 ≤ 2,000 ms.
//
//   npx tsx e2e/bench/board-screen-bench.ts
import type { Page } from "playwright-core";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { buildScene } from "./large-documents.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1b01";
const BIG = "0b0b0b0b-0000-4000-8000-00000000b1e0";
const SMALL = "0b0b0b0b-0000-4000-8000-00000000b010";
const OPENS = 7;
const TARGET_MS = 2_000;

/**
 * From the start of the navigation until the board's canvas is drawn and it offers the add menu. Zoomed out to fit
 * 1,000 elements the canvas paints them on its far layer rather than as nodes, so the viewport is what is awaited.
 */
async function timeToInteractive(page: Page, url: string): Promise<number> {
  await page.goto(url);
  await page.waitForFunction(
    () =>
      document.querySelector("[data-document-screen=board] .react-flow__viewport") !== null &&
      document.querySelector("[data-document-screen=board] [aria-label='Adicionar cartão de texto']") !== null,
    undefined,
    { timeout: 120_000, polling: 5 },
  );
  return page.evaluate(() => performance.now());
}

async function main() {
  const site = await startSessionSite();
  const { service } = site;
  try {
    await service.control("/reset");
    await service.control("/api/reset", {
      fixture: {
        workspaces: [{ id: WS, name: "Bench" }],
        members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
        documents: [
          { id: BIG, workspaceId: WS, kind: "board", title: "Quadro grande", createdBy: ANA },
          { id: SMALL, workspaceId: WS, kind: "board", title: "Quadro pequeno", createdBy: ANA },
        ],
        boards: [
          { documentId: BIG, scene: buildScene(1_000), by: ANA, daysAgo: 1 },
          { documentId: SMALL, scene: buildScene(10), by: ANA, daysAgo: 1 },
        ],
      },
    });
    await service.control("/api/tokens", { tokens: { "board-token": ANA } });
    // Functions this script hands to the page are compiled with their names kept, through this helper.
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "board-token") });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.waitForSelector("[data-slot=document-tree]", { timeout: 60_000 });
    const origin = page.url().split("/w/")[0];
    // A first visit loads the board's code; the figures are for a board opened with it at hand.
    await timeToInteractive(page, `${origin}/w/${WS}/d/${SMALL}`);
    const small: number[] = [];
    const big: number[] = [];
    for (let round = 0; round < OPENS; round += 1) {
      small.push(await timeToInteractive(page, `${origin}/w/${WS}/d/${SMALL}`));
      big.push(await timeToInteractive(page, `${origin}/w/${WS}/d/${BIG}`));
    }
    const line = (name: string, samples: number[], target?: number) => {
      const s = sampleStats(samples);
      const verdict = target === undefined ? "" : `  target p95 ≤ ${target} ms${s.p95 <= target ? "" : " (over)"}`;
      console.log(
        `${name.padEnd(52)} median ${s.median.toFixed(0)} ms  p95 ${s.p95.toFixed(0)} ms  max ${s.max.toFixed(0)} ms${verdict}  (n=${s.n})`,
      );
    };
    line("board route, 1,000 elements: navigation to interactive", big, TARGET_MS);
    line("board route, 10 elements: navigation to interactive", small);
  } finally {
    await site.stop();
  }
}

await main();
