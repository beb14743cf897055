// A page with 20 embedded blocks of each kind (image, reference, board, mind map, timeline, flow diagram) among
// 1,000 paragraphs, beside the same 1,000 paragraphs alone, in Chromium and in the program's WebKitGTK web view
// against the development service: the time from the navigation until the page is editable (the editor takes
// keys and holds every block, drawn or standing in) with every embedded block in the first view drawn in full (a
// board's canvas, a diagram's nodes, a picture loaded), and the time from each of 200 keystrokes in its text
// (typed in rounds on each page in turn) to the frame that shows it (p95), each as a ratio to the page without the
// embeds. Blocks further down are drawn as the view comes near them, so neither figure counts canvases nobody
// sees yet; the run says how many embeds had made their body. Targets: open ≤ 1.5x, keystroke p95 ≤ 1.2x.
//
//   npx tsx e2e/bench/page-embeds-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA as ACCOUNT, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, printRows } from "./engine-bench.js";
import { intoEditor, keystrokes } from "./page-typing.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1e01";
const EMBEDS = "0b0b0b0b-0000-4000-8000-00000000e0e1";
const PLAIN = "0b0b0b0b-0000-4000-8000-00000000e0e2";
const TEXT_BLOCKS = 1_000;
const EACH = 20;
const OPENS = 5;

const boardId = (n: number) => `0b0b0b0b-0000-4000-8000-0000000e${n.toString(16).padStart(4, "0")}`;
const attribute = (value: unknown) => JSON.stringify(value).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
/** A 2 × 2 PNG: the image view's work without a download in the figures. */
const PICTURE =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==";

const paragraph = (n: number) => `<p>Parágrafo ${n}: planejamento, entrega e qualidade da equipe no roteiro do produto.</p>`;

function embed(kind: number, n: number): string {
  switch (kind) {
    case 0:
      return `<img class="vd-image" src="${PICTURE}" alt="Figura ${n}" width="240" height="240">`;
    case 1:
      return `<div data-vindra-reference="" data-target-id="${PLAIN}"></div>`;
    case 2:
      return `<div data-type="boardEmbed" data-board-id="${boardId(n)}" data-board-title="Quadro ${n}"></div>`;
    case 3:
      return `<div data-type="mindMap"></div>`;
    case 4:
      return `<div data-type="timeline" data-timeline="${attribute({
        events: [1, 2, 3, 4].map((at) => ({ id: `e${n}-${at}`, date: `2030-0${at}-10`, title: `Marco ${at}`, description: "" })),
      })}"></div>`;
    default:
      return `<div data-type="flowDiagram" data-flow="${attribute({
        nodes: ["a", "b", "c", "d"].map((id, at) => ({ id, kind: at === 0 ? "start" : "process", text: `Etapa ${at}` })),
        edges: [
          { id: "ab", from: "a", to: "b" },
          { id: "bc", from: "b", to: "c" },
          { id: "bd", from: "b", to: "d" },
        ],
      })}"></div>`;
  }
}

const KINDS = 6;
/** The 1,000 paragraphs, with the embeds spread evenly among them when `withEmbeds`. */
function buildPage(withEmbeds: boolean): string {
  const blocks: string[] = [];
  const every = Math.floor(TEXT_BLOCKS / (EACH * KINDS));
  let placed = 0;
  for (let n = 0; n < TEXT_BLOCKS; n += 1) {
    blocks.push(paragraph(n));
    if (withEmbeds && n % every === every - 1 && placed < EACH * KINDS) {
      blocks.push(embed(placed % KINDS, Math.floor(placed / KINDS)));
      placed += 1;
    }
  }
  return blocks.join("");
}

const smallScene = (n: number) => ({
  version: 1,
  elements: [0, 1, 2].map((at) => ({
    id: `el-${n}-${at}`,
    type: "note",
    x: at * 260,
    y: 0,
    width: 220,
    height: 180,
    rotation: 0,
    zIndex: at + 1,
    locked: false,
    style: {},
    text: `Nota ${at}`,
  })),
  edges: [],
  groups: [],
});

/**
 * From the start of the navigation until the editor is editable and holds every block, with each embedded block
 * in the first view showing what `drawn` names for it.
 */
async function timeToOpen(view: EngineView, path: string, blocks: number): Promise<number> {
  await view.goto(path);
  return view.evaluate(
    async ({ blocks, drawn }) => {
      const ready = () => {
        const editor = document.querySelector(".vindra-editor[contenteditable=true]");
        if (!editor || editor.childElementCount < blocks) return false;
        for (const block of editor.children) {
          const box = block.getBoundingClientRect();
          if (box.bottom <= 0 || box.top >= innerHeight) continue;
          for (const [selector, inside] of Object.entries(drawn))
            if (block.matches(selector) && block.querySelector(inside) === null) return false;
        }
        return true;
      };
      const deadline = performance.now() + 150_000;
      while (!ready()) {
        if (performance.now() > deadline)
          throw new Error(`the page never became ready: ${document.body.innerText.slice(0, 300)}`);
        await new Promise((done) => setTimeout(done, 5));
      }
      return performance.now();
    },
    { blocks, drawn: EMBED_DRAWN },
  );
}

/** Each kind of embedded block (its top-level element) and what shows it drawn in full. */
const EMBED_DRAWN: Record<string, string> = {
  ".vd-image-frame": "img.vd-image[data-load=ready]",
  "[data-vindra-reference]": ".vd-reference-card",
  "[data-type=boardEmbed]": ".vb-board",
  "[data-type=mindMap]": "[role=tree]",
  "[data-type=timeline]": "[data-timeline-event]",
  "[data-type=flowDiagram]": "[data-flow-node]",
};

async function measure(site: EngineSite) {
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [
      { id: EMBEDS, workspaceId: WS, kind: "page", title: "Página com blocos", createdBy: ANA },
      { id: PLAIN, workspaceId: WS, kind: "page", title: "Página só com texto", createdBy: ANA },
      ...Array.from({ length: EACH }, (_, n) => ({
        id: boardId(n),
        workspaceId: WS,
        kind: "board",
        title: `Quadro ${n}`,
        parentId: EMBEDS,
        createdBy: ANA,
      })),
    ],
    boards: Array.from({ length: EACH }, (_, n) => ({ documentId: boardId(n), scene: smallScene(n), by: ANA, daysAgo: 1 })),
    pages: [
      { documentId: EMBEDS, revisions: [{ html: buildPage(true), by: ANA, daysAgo: 1 }] },
      { documentId: PLAIN, revisions: [{ html: buildPage(false), by: ANA, daysAgo: 1 }] },
    ],
  });
  const view = await site.open(`/w/${WS}`);
  await view.waitFor("the document tree", () => document.querySelector("[data-slot=document-tree]") !== null, undefined, 60_000);
  // A first visit of each loads the editor's and the embeds' code; the figures are for pages opened with it at hand.
  await timeToOpen(view, `/w/${WS}/d/${PLAIN}`, TEXT_BLOCKS);
  await timeToOpen(view, `/w/${WS}/d/${EMBEDS}`, TEXT_BLOCKS + EACH * KINDS);
  const plainOpens: number[] = [];
  const embedOpens: number[] = [];
  for (let round = 0; round < OPENS; round += 1) {
    plainOpens.push(await timeToOpen(view, `/w/${WS}/d/${PLAIN}`, TEXT_BLOCKS));
    embedOpens.push(await timeToOpen(view, `/w/${WS}/d/${EMBEDS}`, TEXT_BLOCKS + EACH * KINDS));
  }
  const opened = await view.evaluate(madeBodies, EMBED_DRAWN);
  // Keys in rounds on each page in turn, so a change of the machine's load falls on both.
  const plainKeys: number[] = [];
  const embedKeys: number[] = [];
  let typed = { blocks: 0, made: 0 };
  for (let round = 0; round < KEY_ROUNDS; round += 1) {
    for (const embeds of round % 2 === 0 ? [true, false] : [false, true]) {
      await timeToOpen(view, `/w/${WS}/d/${embeds ? EMBEDS : PLAIN}`, embeds ? TEXT_BLOCKS + EACH * KINDS : TEXT_BLOCKS);
      (embeds ? embedKeys : plainKeys).push(...(await keystrokes(site, view, intoEditor, KEYS_PER_ROUND)).shown);
      if (embeds) typed = await view.evaluate(madeBodies, EMBED_DRAWN);
    }
  }
  return { plainOpens, embedOpens, plainKeys, embedKeys, opened, typed };
}

const KEY_ROUNDS = 4;
const KEYS_PER_ROUND = 50;

/** How many embedded blocks are drawn (not standing in), and how many of those have made their body. */
function madeBodies(drawn: Record<string, string>): { blocks: number; made: number } {
  let blocks = 0;
  let made = 0;
  for (const block of document.querySelector(".vindra-editor")?.children ?? []) {
    for (const [selector, inside] of Object.entries(drawn)) {
      if (!block.matches(selector)) continue;
      blocks += 1;
      if (block.querySelector(inside) !== null) made += 1;
    }
  }
  return { blocks, made };
}

const figures = await inBothEngines({ shots: "page-embeds-bench" }, measure);
const samples = <K extends keyof (typeof figures)["Chromium"]>(key: K) => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const plainOpen = {
  name: "open 1,000 paragraphs: navigation to editable (floor)",
  samples: samples("plainOpens"),
  statistic: "median" as const,
};
const plainKeys = { name: "keystroke to frame, 1,000 paragraphs (floor)", samples: samples("plainKeys") };
printRows("Targets: open ≤ 1.5x its floor (median), keystroke p95 ≤ 1.2x its floor.", [
  {
    name: `open with ${EACH} embeds of each kind: navigation to editable, first view drawn`,
    samples: samples("embedOpens"),
    statistic: "median",
    floor: plainOpen,
  },
  plainOpen,
  { name: `keystroke to frame, with ${EACH} embeds of each kind`, samples: samples("embedKeys"), floor: plainKeys },
  plainKeys,
]);
for (const engine of ["Chromium", "WebKitGTK"] as const) {
  const { opened, typed } = figures[engine];
  console.log(
    `${engine}: of the ${EACH * KINDS} embeds, ${opened.blocks} drawn and ${opened.made} with their body made once open; ` +
      `${typed.blocks} drawn and ${typed.made} made after typing mid-page`,
  );
}
