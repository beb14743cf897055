// The collection kanban with 2,000 cards in 8 columns, in Chromium and in the program's WebKitGTK web view
// against the development service: the time from the answer of the record a remote change names (the screen
// reads that record alone, keeping its 40 loaded pages) to the board drawn again (every column counting all its
// cards, the changed card drawn); and frame times while a card is dragged across the columns (the drop target's
// highlight moving every frame), beside the same drag on a board of 20 cards (the floor) and idle frames.
//
//   npx tsx e2e/bench/kanban-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, printRows, type Row } from "./engine-bench.js";

const WS = "5c0d1e2f-3a4b-4c5d-8e6f-7a8b9c0d1e31";
const COLL = "0a1b2c3d-0000-4000-8000-0000000000c3";
const CARDS = 2_000;
/** The floor: a board small enough that its cards cost nothing. */
const FLOOR_CARDS = 20;
const STATUS = "0a1b2c3d-0000-4000-8000-000000000f00";
const OTHER_TOKEN = "bench-oliver-token";
const OLIVER = "5e2a9c14-8b3d-4f70-a6e1-93d4b7c2f815";
const hex = (n: number, width = 12) => n.toString(16).padStart(width, "0");
const fieldId = (n: number) => `0a1b2c3d-0000-4000-8000-${hex(0xf01 + n)}`;
const optionId = (n: number) => `0a1b2c3d-0000-4000-a000-${hex(n + 1)}`;
const recordId = (n: number) => `0a1b2c3d-0000-4000-9000-${hex(n)}`;
const COLORS = ["gray", "red", "orange", "yellow", "green", "blue", "purple", "pink"] as const;

function fixture(cards: number) {
  const fields = [
    {
      id: STATUS,
      label: "Status",
      kind: "select",
      settings: { options: COLORS.map((color, n) => ({ id: optionId(n), label: `Etapa ${n + 1}`, color })) },
    },
    { id: fieldId(0), label: "Responsável", kind: "text" },
    { id: fieldId(1), label: "Pontos", kind: "number" },
    { id: fieldId(2), label: "Prazo", kind: "date" },
  ];
  return {
    workspaces: [{ id: WS, name: "Medidas" }],
    members: [
      { workspaceId: WS, userId: ANA.sub, role: "owner" },
      { workspaceId: WS, userId: OLIVER, role: "editor" },
    ],
    documents: [{ id: COLL, workspaceId: WS, kind: "collection", title: "Quadro grande", createdBy: ANA.sub }],
    collections: [
      {
        documentId: COLL,
        fields,
        views: [
          { id: "0a1b2c3d-0000-4000-8000-0000000000b3", name: "Quadro", layout: "kanban", config: { groupFieldId: STATUS } },
        ],
        records: Array.from({ length: cards }, (_, n) => ({
          id: recordId(n),
          title: `Cartão ${n}`,
          by: ANA.sub,
          cells: {
            [STATUS]: optionId(n % 8),
            [fieldId(0)]: `Pessoa ${n % 13}`,
            [fieldId(1)]: n % 21,
            [fieldId(2)]: `2026-${String((n % 12) + 1).padStart(2, "0")}-${String((n % 28) + 1).padStart(2, "0")}`,
          },
        })),
      },
    ],
  };
}

/** Clicks "Carregar mais" until every card is loaded (the columns' counts add up to `total`). */
function loadAll(total: number): Promise<void> {
  return (async () => {
    performance.setResourceTimingBufferSize(1_000_000);
    const cards = () =>
      [...document.querySelectorAll("[data-kanban-column] > header [aria-label$=' registros']")].reduce(
        (sum, count) => sum + Number(count.textContent),
        0,
      );
    while (cards() < total) {
      const more = [...document.querySelectorAll("button")].find((button) => button.textContent?.trim() === "Carregar mais");
      if (more && !more.disabled) more.click();
      await new Promise((done) => setTimeout(done, 20));
    }
  })();
}

/** From the answer of the record `id` read after `seen` to the frame showing `title`, with every card counted, ms. */
function redrawn({ seen, id, title, total }: { seen: number; id: string; title: string; total: number }): Promise<number> {
  return (async () => {
    const answers = () =>
      performance
        .getEntriesByType("resource")
        .slice(seen)
        .filter((entry) => new URL(entry.name).pathname.endsWith(`/records/${id}`) && entry.responseEnd > 0);
    const counted = () =>
      [...document.querySelectorAll("[data-kanban-column] > header [aria-label$=' registros']")].reduce(
        (sum, count) => sum + Number(count.textContent),
        0,
      );
    const shown = () =>
      [...document.querySelectorAll("[data-record-card]")].some((card) => card.textContent?.includes(title)) &&
      counted() === total;
    while (answers().length === 0 || !shown()) await new Promise((done) => setTimeout(done, 1));
    const drawn = await new Promise<number>((done) => requestAnimationFrame(done));
    return drawn - Math.max(...answers().map((entry) => entry.responseEnd));
  })();
}

/** Frame intervals while a card is dragged over a column a frame (or nothing happens, with `still`), ms. */
function dragFrames(still: boolean): Promise<number[]> {
  return (async () => {
    const columns = [...document.querySelectorAll<HTMLElement>("[data-kanban-column]")];
    const card = document.querySelector<HTMLElement>("[data-record-card]")!;
    const transfer = new DataTransfer();
    if (!still) card.dispatchEvent(new DragEvent("dragstart", { bubbles: true, dataTransfer: transfer }));
    const samples: number[] = [];
    let last = await new Promise<number>((done) => requestAnimationFrame(done));
    for (let frame = 0; frame < 150; frame += 1) {
      if (!still) {
        const column = columns[frame % columns.length]!;
        column.dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: transfer }));
      }
      const now = await new Promise<number>((done) => requestAnimationFrame(done));
      samples.push(now - last);
      last = now;
    }
    if (!still) card.dispatchEvent(new DragEvent("dragend", { bubbles: true, dataTransfer: transfer }));
    return samples;
  })();
}

async function remoteRename(site: EngineSite, n: number, title: string): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/collections/${COLL}/records/${recordId(n)}`, {
    method: "PATCH",
    headers: {
      authorization: `Bearer ${OTHER_TOKEN}`,
      "content-type": "application/json",
      "idempotency-key": crypto.randomUUID(),
    },
    body: JSON.stringify({ generation: 1, schemaVersion: 1, title: { value: title, expectedRevision: 1 } }),
  });
  if (answer.status !== 200) throw new Error(`remote change answered ${answer.status}`);
}

/** Drag frames on a board of `cards` cards, every card loaded. */
async function dragOnBoard(site: EngineSite, cards: number): Promise<number[]> {
  await site.load(fixture(cards));
  const view: EngineView = await site.open(`/w/${WS}/d/${COLL}`);
  await view.waitFor("the kanban", () => document.querySelector("[data-collection-kanban]") !== null);
  await view.evaluate(loadAll, cards);
  return view.evaluate(dragFrames, false);
}

async function measure(site: EngineSite) {
  await site.load(fixture(CARDS));
  await site.service.control("/api/tokens", { tokens: { [OTHER_TOKEN]: OLIVER } });
  const view: EngineView = await site.open(`/w/${WS}/d/${COLL}`);
  await view.waitFor("the kanban", () => document.querySelector("[data-collection-kanban]") !== null);
  await view.evaluate(loadAll, CARDS);
  await view.waitFor("the events poll primed", () =>
    performance.getEntriesByType("resource").some((entry) => /\/events/.test(entry.name)),
  );
  await site.shoot(view, `kanban-${CARDS}`);
  const drawn: number[] = [];
  for (let round = 0; round < 5; round += 1) {
    // The page's timing buffer (250 entries by default) is full once every card is loaded: it is emptied.
    const seen = await view.evaluate(() => {
      performance.setResourceTimingBufferSize(10_000);
      performance.clearResourceTimings();
      return 0;
    });
    const title = `Renomeado ${round}`;
    await remoteRename(site, round, title);
    drawn.push(await view.evaluate(redrawn, { seen, id: recordId(round), title, total: CARDS }));
  }
  const idle = await view.evaluate(dragFrames, true);
  const drag = await view.evaluate(dragFrames, false);
  // The floor last, once the engine has warmed up on the large board: measured first, it would carry the
  // engine's start-up and flatter the large board.
  return { drawn, idle, drag, floorDrag: await dragOnBoard(site, FLOOR_CARDS) };
}

const figures = await inBothEngines({ shots: "kanban-bench" }, measure);
const both = (key: "drawn" | "idle" | "drag" | "floorDrag") => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const idle: Row = { name: "idle frame", samples: both("idle") };
const floorDrag: Row = { name: `card drag frame, ${FLOOR_CARDS} cards (floor)`, samples: both("floorDrag") };
printRows(`Collection kanban, ${CARDS} cards in 8 columns (machine shared with other work)`, [
  { name: "changed record answered → board drawn", samples: both("drawn"), target: 300 },
  idle,
  floorDrag,
  { name: "card drag frame (× idle)", samples: both("drag"), floor: idle },
  { name: `card drag frame (× ${FLOOR_CARDS} cards)`, samples: both("drag"), target: 16.7, floor: floorDrag },
]);
