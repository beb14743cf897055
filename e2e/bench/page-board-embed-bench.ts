// A page with a board of 500 elements shown inside it, in Chromium against the development service: the time from
// the start of the navigation to the page until the embedded board is interactive (its canvas drawn and its tool
// bar offered) while the page's text is editable, over several opens. Target: p95 ≤ 2,000 ms.
//
//   npx tsx e2e/bench/page-board-embed-bench.ts
import type { Page } from "playwright-core";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1c01";
const BOARD = "0b0b0b0b-0000-4000-8000-00000000c1e0";
const PAGE = "0b0b0b0b-0000-4000-8000-00000000c1e1";
const PLAIN = "0b0b0b0b-0000-4000-8000-00000000c1e2";
const OPENS = 7;
const TARGET_MS = 2_000;

/** Notes and shapes on a grid. */
function buildScene(count: number) {
  const elements = Array.from({ length: count }, (_, n) => ({
    id: `el-${n}`,
    type: n % 2 === 0 ? "note" : "rectangle",
    x: (n % 25) * 260,
    y: Math.floor(n / 25) * 240,
    width: 220,
    height: 180,
    rotation: 0,
    zIndex: n + 1,
    locked: false,
    style: {},
    text: `Elemento ${n}`,
  }));
  return { version: 1, elements, edges: [], groups: [] };
}

const paragraphs = Array.from({ length: 40 }, (_, n) => `<p>Parágrafo ${n} da ata, antes e depois do quadro.</p>`).join("");
const HTML = `${paragraphs}<div data-type="boardEmbed" data-board-id="${BOARD}" data-board-title="Planejamento"></div>${paragraphs}`;

/** From the start of the navigation until the page is editable and, when `board`, the board inside it too. */
async function timeToInteractive(page: Page, url: string, board: boolean): Promise<number> {
  await page.goto(url);
  await page.waitForFunction(
    (withBoard) =>
      document.querySelector(".vindra-editor[contenteditable=true]") !== null &&
      (!withBoard ||
        (document.querySelector(".vd-board-embed-block .react-flow__viewport") !== null &&
          document.querySelector(".vd-board-embed-block [aria-label='Nota (N)']") !== null)),
    board,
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
          { id: BOARD, workspaceId: WS, kind: "board", title: "Planejamento", createdBy: ANA },
          { id: PAGE, workspaceId: WS, kind: "page", title: "Ata", createdBy: ANA },
          { id: PLAIN, workspaceId: WS, kind: "page", title: "Ata sem quadro", createdBy: ANA },
        ],
        boards: [{ documentId: BOARD, scene: buildScene(500), by: ANA, daysAgo: 1 }],
        pages: [
          { documentId: PAGE, revisions: [{ html: HTML, by: ANA, daysAgo: 1 }] },
          { documentId: PLAIN, revisions: [{ html: paragraphs + paragraphs, by: ANA, daysAgo: 1 }] },
        ],
      },
    });
    await service.control("/api/tokens", { tokens: { "embed-token": ANA } });
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "embed-token") });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.waitForSelector("[data-slot=document-tree]", { timeout: 60_000 });
    const origin = page.url().split("/w/")[0];
    const url = (id: string) => `${origin}/w/${WS}/d/${id}`;
    const first = await timeToInteractive(page, url(PAGE), true);
    const embedded: number[] = [];
    const plain: number[] = [];
    for (let round = 0; round < OPENS; round += 1) {
      embedded.push(await timeToInteractive(page, url(PAGE), true));
      plain.push(await timeToInteractive(page, url(PLAIN), false));
    }
    const line = (name: string, samples: number[], target?: number) => {
      const s = sampleStats(samples);
      const verdict = target === undefined ? "" : `  target p95 ≤ ${target} ms${s.p95 <= target ? "" : " (over)"}`;
      console.log(
        `${name.padEnd(58)} median ${s.median.toFixed(0)} ms  p95 ${s.p95.toFixed(0)} ms  max ${s.max.toFixed(0)} ms${verdict}  (n=${s.n})`,
      );
    };
    line("page with a 500-element board inside: navigation to interactive", embedded, TARGET_MS);
    line("the same page without the board: navigation to editable", plain);
    console.log(`first open, the board's code loaded with it: ${first.toFixed(0)} ms`);
  } finally {
    await site.stop();
  }
}

await main();
