// Two people on one page over the loopback development service: Ana in the engine measured (Chromium, or the
// program's WebKitGTK web view signed in through the program), Oliver beside her in a Chromium of his own. The
// time from a key pressed on one screen to the frame that shows it on the other, both ways (p95), beside the
// same key's own frame on the screen it was typed on (the floor); and the time for Ana to open a page whose
// shared document is a Yjs state of about 1 MB, from the navigation to an editable editor holding all of it.
//
//   npx tsx e2e/bench/collab-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA as ACCOUNT, centerOf, openChromiumPerson, type EngineSite, type EngineView } from "../src/engines.js";
import { SEEDED } from "../src/session-site.js";
import { inBothEngines, pause, printRows, type Row } from "./engine-bench.js";

const ANA = ACCOUNT.sub;
const OLIVER = SEEDED.oliver.sub;
const ANA_TOKEN = "collab-ana-token";
const OLIVER_TOKEN = "collab-oliver-token";
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a32";
const SMALL = "0c0c0c0c-0000-4000-8000-000000000001";
const LARGE = "0c0c0c0c-0000-4000-8000-000000000002";
const KEYS = 120;
const OPENS = 5;
const LARGE_BLOCKS = 2_600;
/** Between keys, so that each key's frames are its own. */
const KEY_GAP_MS = 60;

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const paragraph = (n: number) => Array.from({ length: 48 }, (_, at) => WORDS[(n * 5 + at * 7) % WORDS.length]).join(" ");

const FIXTURE = {
  workspaces: [{ id: WS, name: "Bench" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: OLIVER, role: "editor" },
  ],
  documents: [
    { id: SMALL, workspaceId: WS, kind: "page", title: "Conversa", createdBy: ANA },
    { id: LARGE, workspaceId: WS, kind: "page", title: "Grande", createdBy: ANA },
  ],
};

async function store(site: EngineSite, id: string, html: string): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${id}/page-content`, {
    method: "PUT",
    headers: { authorization: `Bearer ${ANA_TOKEN}`, "content-type": "application/json" },
    body: JSON.stringify({
      baseRevision: 0,
      payload: { format: "vindra.page.html", formatVersion: 1, documentId: id, generation: 1, schemaVersion: 1, html },
    }),
  });
  if (!answer.ok) throw new Error(`storing the page failed: ${answer.status} ${await answer.text()}`);
}

/** Waits until the view edits the shared document with `blocks` blocks and every change of it is confirmed. */
function shared(view: EngineView, blocks: number): Promise<true> {
  return view.waitFor(
    `the shared editor holding ${blocks} blocks, saved`,
    (count) => {
      const editor = document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]");
      return !!editor && editor.childElementCount >= count && !!document.querySelector('[data-save-state="saved"]');
    },
    blocks,
    180_000,
  );
}

interface Watch {
  keys: number[];
  frames: { at: number; length: number }[];
}

/**
 * Records, on the page's own clock (the machine's wall clock, shared by both screens), each key pressed and
 * the first frame after each change of the last paragraph, with its length then.
 */
const watch = () => {
  const editor = document.querySelector(".vindra-editor")!;
  const lengthNow = () => editor.querySelector("p:last-of-type")?.textContent?.length ?? 0;
  const page = window as unknown as { __collab?: Watch };
  if (page.__collab) {
    page.__collab.keys.length = 0;
    page.__collab.frames.length = 0;
    return lengthNow();
  }
  const seen: Watch = { keys: [], frames: [] };
  page.__collab = seen;
  document.addEventListener("keydown", () => seen.keys.push(Date.now()), true);
  new MutationObserver(() => {
    const length = lengthNow();
    requestAnimationFrame(() => seen.frames.push({ at: Date.now(), length }));
  }).observe(editor, { subtree: true, childList: true, characterData: true });
  return lengthNow();
};

const lengthShown = () => document.querySelector(".vindra-editor p:last-of-type")?.textContent?.length ?? 0;

/** The frame at which the view first showed the last paragraph longer than `length`. */
const frameAfter = (view: EngineView, length: number) =>
  view.waitFor(
    "the frame showing the key",
    (longer) => {
      const seen = (window as unknown as { __collab: Watch }).__collab;
      const frame = seen.frames.find((entry) => entry.length > longer);
      if (!frame) return null;
      const keyAt = seen.keys.at(-1) ?? null;
      seen.frames.length = 0;
      return { at: frame.at, keyAt };
    },
    length,
    10_000,
  );

/**
 * Keys pressed in `from` at the end of its last paragraph, each timed from its keydown there to the frame that
 * shows it in `from` itself (the floor) and in `to`.
 */
async function keysBetween(from: EngineView, to: EngineView): Promise<{ own: number[]; peer: number[] }> {
  await from.click(await centerOf(from, ".vindra-editor p:last-of-type"));
  await from.press("End");
  await from.evaluate(watch);
  await to.evaluate(watch);
  const own: number[] = [];
  const peer: number[] = [];
  for (let at = 0; at < KEYS; at += 1) {
    const before = await to.evaluate(lengthShown);
    const beforeHere = await from.evaluate(lengthShown);
    await from.press("KeyA");
    const here = await frameAfter(from, beforeHere);
    const there = await frameAfter(to, before);
    if (here.keyAt === null) throw new Error("the key never reached the page it was typed in");
    own.push(here.at - here.keyAt);
    peer.push(there.at - here.keyAt);
    await pause(KEY_GAP_MS);
  }
  return { own, peer };
}

/** The page's clock (from its navigation) when its shared editor is editable and holds every block. */
const editableAt = async (count: number) => {
  const ready = () => {
    const editor = document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]");
    return !!editor && editor.childElementCount >= count;
  };
  const deadline = performance.now() + 150_000;
  while (!ready()) {
    if (performance.now() > deadline) throw new Error(`the shared editor never held ${count} blocks`);
    await new Promise((done) => setTimeout(done, 5));
  }
  return performance.now();
};

interface Figures {
  toOther: number[];
  ownFrame: number[];
  fromOther: number[];
  otherOwnFrame: number[];
  opens: number[];
}

async function measure(site: EngineSite): Promise<Figures> {
  await site.load(FIXTURE);
  await site.service.control("/api/tokens", { tokens: { [ANA_TOKEN]: ANA } });
  await store(site, SMALL, "<p>começo</p>");
  await store(site, LARGE, Array.from({ length: LARGE_BLOCKS }, (_, n) => `<p>${paragraph(n)}</p>`).join(""));
  const oliver = await openChromiumPerson(site.service, SEEDED.oliver, OLIVER_TOKEN);
  try {
    const ana = await site.open(`/w/${WS}/d/${SMALL}`);
    await shared(ana, 1);
    await oliver.view.goto(`/w/${WS}/d/${SMALL}`);
    await shared(oliver.view, 1);
    const typedByAna = await keysBetween(ana, oliver.view);
    const typedByOliver = await keysBetween(oliver.view, ana);

    // Oliver opens the large page first and so puts its content into the shared document; Ana then opens it
    // from that shared state.
    await oliver.view.goto(`/w/${WS}/d/${LARGE}`);
    await shared(oliver.view, LARGE_BLOCKS);
    const opens: number[] = [];
    for (let round = 0; round < OPENS; round += 1) {
      await ana.goto(`/w/${WS}/d/${LARGE}`);
      opens.push(await ana.evaluate(editableAt, LARGE_BLOCKS));
      await ana.goto(`/w/${WS}/d/${SMALL}`);
      await shared(ana, 1);
    }
    return {
      toOther: typedByAna.peer,
      ownFrame: typedByAna.own,
      fromOther: typedByOliver.peer,
      otherOwnFrame: typedByOliver.own,
      opens,
    };
  } finally {
    await oliver.close();
  }
}

const figures = await inBothEngines({ shots: "collab-bench" }, measure);
const samples = (key: keyof Figures) => ({ Chromium: figures.Chromium[key], WebKitGTK: figures.WebKitGTK[key] });
const ownFrame: Row = { name: "  floor: Ana's key to her own frame", samples: samples("ownFrame") };
const otherOwnFrame: Row = { name: "  floor: Oliver's key to his own frame", samples: samples("otherOwnFrame") };
printRows(`Shared page, two people: Ana in the engine named, Oliver in Chromium (${KEYS} keys each way)`, [
  { name: "Ana's key to Oliver's frame", samples: samples("toOther"), target: 200, floor: ownFrame },
  ownFrame,
  { name: "Oliver's key to Ana's frame", samples: samples("fromOther"), target: 200, floor: otherOwnFrame },
  otherOwnFrame,
]);
printRows(`Ana opens a page of ${LARGE_BLOCKS} paragraphs from its ~1 MB shared state, navigation to editable`, [
  { name: "open from the shared state", samples: samples("opens"), target: 1_500, statistic: "median" },
]);
