// The public viewer: a published 5,000-block page and a published 1,000-element board, in Chromium and in the
// program's WebKitGTK web view against the development service, from the start of the navigation to the link
// until the content is readable (the page's blocks in its frame, the board's canvas drawn), beside the
// unavailable-link page (the floor: the same client start and one answered request). Then the code each opening
// loads, from the build's manifest, against what the signed-in client loads to open a page in its editor: in all,
// and its own beyond the start every route shares.
//
//   npx tsx e2e/bench/public-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { WEB_DIST } from "../src/browser-static.js";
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
const CODE_SHARE_TARGET = 0.4;

type Ready = "page" | "board" | "unavailable";

/** From the start of the navigation to the content readable, by the page's own clock. */
async function timeToReadable(view: EngineView, path: string, ready: Ready): Promise<number> {
  await view.goto(path);
  return view.evaluate(
    async ({ what, blocks }) => {
      const done = () => {
        if (what === "unavailable") return document.body.innerText.includes("Este link não está disponível");
        if (what === "board") return document.querySelector("[data-public-board] .react-flow__viewport") !== null;
        const frame = document.querySelector<HTMLIFrameElement>('iframe[title="Conteúdo da página"]');
        return (frame?.contentDocument?.body?.childElementCount ?? 0) >= blocks;
      };
      const deadline = performance.now() + 120_000;
      while (!done()) {
        if (performance.now() > deadline) throw new Error(`never readable: ${document.body.innerText.slice(0, 300)}`);
        await new Promise((next) => setTimeout(next, 5));
      }
      return performance.now();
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
  const figures = { page: [] as number[], board: [] as number[], floor: [] as number[] };
  for (let round = 0; round < OPENS; round += 1) {
    figures.floor.push(await timeToReadable(view, "/p/no-such-link", "unavailable"));
    figures.page.push(await timeToReadable(view, pagePath, "page"));
    figures.board.push(await timeToReadable(view, boardPath, "board"));
  }
  return figures;
}

interface ManifestChunk {
  file: string;
  src?: string;
  imports?: string[];
}

/** The JavaScript files an entry loads before it runs: its chunk and every chunk it imports, statically. */
function loadedFiles(manifest: Record<string, ManifestChunk>, sources: readonly string[]): Set<string> {
  const files = new Set<string>();
  const visit = (key: string) => {
    const chunk = manifest[key];
    if (!chunk) throw new Error(`the build has no chunk for ${key}`);
    if (files.has(chunk.file)) return;
    files.add(chunk.file);
    for (const imported of chunk.imports ?? []) visit(imported);
  };
  for (const source of sources) visit(source);
  return files;
}

async function bytesOf(files: Set<string>): Promise<{ raw: number; brotli: number }> {
  let raw = 0;
  let brotli = 0;
  for (const file of files) {
    const body = await readFile(join(WEB_DIST, file));
    raw += body.length;
    brotli += brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, brotli };
}

async function codeFigures(): Promise<void> {
  const manifest = JSON.parse(await readFile(join(WEB_DIST, ".vite/manifest.json"), "utf8")) as Record<string, ManifestChunk>;
  const entry = "index.html";
  const openings = {
    "signed-in client, a page in its editor": [
      entry,
      "src/features/documents/document-page.tsx",
      "src/features/documents/screens/page-screen.tsx",
    ],
    "public page": [entry, "src/features/public/index.ts"],
    "public board": [entry, "src/features/public/index.ts", "src/features/public/published-board-body.tsx"],
  };
  const shared = loadedFiles(manifest, [entry]);
  const rows: { name: string; all: { raw: number; brotli: number }; own: { raw: number; brotli: number } }[] = [];
  for (const [name, sources] of Object.entries(openings)) {
    const files = loadedFiles(manifest, sources);
    const own = new Set([...files].filter((file) => !shared.has(file)));
    rows.push({ name, all: await bytesOf(files), own: await bytesOf(own) });
  }
  const kib = (bytes: number) => `${(bytes / 1024).toFixed(0)} KiB`;
  const signedIn = rows[0]!;
  // Every route loads the client's start (frame, router, kit, language); a page's own code is what it adds.
  console.log("\nJavaScript each opening loads, Brotli (raw): in all, and its own beyond the client's start");
  for (const row of rows) {
    const share = row.own.brotli / signedIn.own.brotli;
    const target =
      row === signedIn
        ? ""
        : `   own ${(share * 100).toFixed(0)}% of the signed-in client's, target ≤ ${CODE_SHARE_TARGET * 100}%${share > CODE_SHARE_TARGET ? " (over)" : ""}`;
    console.log(
      `${row.name.padEnd(40)} all ${kib(row.all.brotli)} (${kib(row.all.raw)}); own ${kib(row.own.brotli)} (${kib(row.own.raw)})${target}`,
    );
  }
}

await codeFigures();
const figures = await inBothEngines({ shots: "public-bench" }, measure);
const samples = (key: "page" | "board" | "floor") => ({ Chromium: figures.Chromium[key], WebKitGTK: figures.WebKitGTK[key] });
const floor = { name: "unavailable link (floor)", samples: samples("floor") };
printRows(`Public viewer, link opened to readable (shared machine; figures vary with its load)`, [
  floor,
  { name: `published page, ${BLOCKS.toLocaleString("en")} blocks`, samples: samples("page"), target: TARGET_MS, floor },
  { name: "published board, 1,000 elements", samples: samples("board"), target: TARGET_MS, floor },
]);
