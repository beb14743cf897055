// The public viewer: a published 5,000-block page and a published 1,000-element board, in Chromium and in the
// program's WebKitGTK web view against the development service, from the start of the navigation to the link
// until the content is readable and drawn (the page's first blocks in its frame, the board's canvas), beside the
// unavailable-link page (the floor: the same client start and one answered request); for the page, also until
// its last block is in. Then the code each opening loads, from the build's manifest, against what the signed-in
// client loads to open a page in its editor (and a board in its editor, for the public board): in all, and its own
// beyond the start every route shares.
//
//   npx tsx e2e/bench/public-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { WEB_DIST } from "../src/browser-static.js";
import { codeFigures } from "./code-size.js";
import { ANA as ACCOUNT, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, printRows } from "./engine-bench.js";
import { buildPage, buildScene } from "./large-documents.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1c11";
const PAGE = "0b0b0b0b-0000-4000-8000-00000000c500";
const BOARD = "0b0b0b0b-0000-4000-8000-00000000c100";
const BLOCKS = 5_000;
const OPENS = 5;
const TARGET_MS = 1_500;

type Ready = "page" | "board" | "unavailable";

/**
 * From the start of the navigation to the content readable (and drawn: the frame after it was seen), by the
 * page's own clock; for the page, also to its last block in the frame.
 */
async function timeToReadable(view: EngineView, path: string, ready: Ready): Promise<{ readable: number; complete: number }> {
  await view.goto(path);
  return view.evaluate(
    async ({ what, blocks }) => {
      const frameBody = () =>
        document.querySelector<HTMLIFrameElement>('iframe[title="Conteúdo da página"]')?.contentDocument?.body ?? null;
      const readable = () => {
        if (what === "unavailable") return document.body.innerText.includes("Este link não está disponível");
        if (what === "board") return document.querySelector("[data-public-board] [data-board-drawn]") !== null;
        return (frameBody()?.childElementCount ?? 0) > 0;
      };
      const complete = () => what !== "page" || (frameBody()?.childElementCount ?? 0) >= blocks;
      const deadline = performance.now() + 120_000;
      const until = async (met: () => boolean) => {
        while (!met()) {
          if (performance.now() > deadline) throw new Error(`never readable: ${document.body.innerText.slice(0, 300)}`);
          await new Promise((next) => setTimeout(next, 5));
        }
        await new Promise((next) => requestAnimationFrame(next));
        return performance.now();
      };
      const readableAt = await until(readable);
      return { readable: readableAt, complete: complete() ? readableAt : await until(complete) };
    },
    { what: ready, blocks: BLOCKS },
  );
}

async function publish(site: EngineSite, documentId: string): Promise<string> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${documentId}/publication`, {
    method: "POST",
    headers: { authorization: "Bearer public-bench" },
  });
  if (!answer.ok) throw new Error(`publishing failed: ${answer.status} ${await answer.text()}`);
  return ((await answer.json()) as { publication: { token: string } }).publication.token;
}

async function measure(site: EngineSite) {
  const page = buildPage(BLOCKS);
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [
      { id: PAGE, workspaceId: WS, kind: "page", title: "Página publicada", createdBy: ANA },
      { id: BOARD, workspaceId: WS, kind: "board", title: "Quadro publicado", createdBy: ANA },
    ],
    pages: [{ documentId: PAGE, revisions: [{ html: page.html, json: page.json, by: ANA, daysAgo: 1 }] }],
    boards: [{ documentId: BOARD, scene: buildScene(1_000), by: ANA, daysAgo: 1 }],
  });
  await site.service.control("/api/tokens", { tokens: { "public-bench": ANA } });
  const pagePath = `/p/${encodeURIComponent(await publish(site, PAGE))}`;
  const boardPath = `/p/${encodeURIComponent(await publish(site, BOARD))}`;
  const view = await site.open("/p/no-such-link");
  // The first visit of each loads its code; every figure below is a later open of the link.
  await timeToReadable(view, pagePath, "page");
  await timeToReadable(view, boardPath, "board");
  const figures = { page: [] as number[], pageComplete: [] as number[], board: [] as number[], floor: [] as number[] };
  for (let round = 0; round < OPENS; round += 1) {
    figures.floor.push((await timeToReadable(view, "/p/no-such-link", "unavailable")).readable);
    const page = await timeToReadable(view, pagePath, "page");
    figures.page.push(page.readable);
    figures.pageComplete.push(page.complete);
    figures.board.push((await timeToReadable(view, boardPath, "board")).readable);
  }
  return figures;
}

await codeFigures(WEB_DIST);
const figures = await inBothEngines({ shots: "public-bench" }, measure);
const samples = (key: "page" | "pageComplete" | "board" | "floor") => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const floor = { name: "unavailable link (floor)", samples: samples("floor") };
printRows(`Public viewer, link opened to readable (shared machine; figures vary with its load)`, [
  floor,
  { name: `published page, ${BLOCKS.toLocaleString("en")} blocks`, samples: samples("page"), target: TARGET_MS, floor },
  { name: "  the same, to its last block in", samples: samples("pageComplete"), floor },
  { name: "published board, 1,000 elements", samples: samples("board"), target: TARGET_MS, floor },
]);
