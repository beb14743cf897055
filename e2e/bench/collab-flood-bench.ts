// A reader of a shared page while ten other participants flood the room with 7,900 one-letter updates as fast
// as their sockets take them (each within the service's burst for one connection), in Chromium and in the
// program's WebKitGTK web view: the reader's frame gaps until the page shows every letter, beside its frame gaps
// at rest (the floor), and the time until every letter shows. The client applies the others' updates together,
// as one change per frame, so the flood never freezes the reader.
//
//   npx tsx e2e/bench/collab-flood-bench.ts
import WebSocket from "ws";
import * as Y from "yjs";
import type { EngineSite, EngineView } from "../src/engines.js";
import { SEEDED } from "../src/session-site.js";
import { inBothEngines, pause, printRows } from "./engine-bench.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const OLIVER_TOKEN = "bench-oliver-token";
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a33";
const PAGE = "0c0c0c0c-0000-4000-8000-000000000011";
const PEERS = 10;
const UPDATES_PER_PEER = 790;
const UPDATES = PEERS * UPDATES_PER_PEER;
const REST_MS = 3_000;
const FIRST_TEXT = "começo";

const FIXTURE = {
  workspaces: [{ id: WS, name: "Bench" }],
  members: [
    { workspaceId: WS, userId: ANA, role: "owner" },
    { workspaceId: WS, userId: OLIVER, role: "editor" },
  ],
  documents: [{ id: PAGE, workspaceId: WS, kind: "page", title: "Enxurrada", createdBy: ANA }],
};

async function api(site: EngineSite, path: string, method: string, body: unknown): Promise<Response> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${PAGE}/${path}`, {
    method,
    headers: { authorization: `Bearer ${OLIVER_TOKEN}`, "content-type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`${path} failed: ${answer.status}`);
  return answer;
}

/** Starts counting the page's frames (and, where the engine reports them, its long tasks). */
function record(view: EngineView, target: number): Promise<unknown> {
  return view.evaluate((length) => {
    const probe = { frames: [] as number[], running: true, started: performance.now(), shown: 0 };
    (window as unknown as { __probe: typeof probe }).__probe = probe;
    const editor = document.querySelector(".vindra-editor");
    const check = () => {
      if (probe.shown === 0 && (editor?.querySelector("p")?.textContent?.length ?? 0) >= length) probe.shown = performance.now();
    };
    if (editor !== null) new MutationObserver(check).observe(editor, { subtree: true, childList: true, characterData: true });
    const tick = (at: number) => {
      probe.frames.push(at);
      if (probe.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    return true;
  }, target);
}

function stop(view: EngineView): Promise<{ gaps: number[]; shownAfter: number }> {
  return view.evaluate(() => {
    const probe = (window as unknown as { __probe: { frames: number[]; running: boolean; started: number; shown: number } })
      .__probe;
    probe.running = false;
    const gaps = probe.frames.slice(1).map((at, index) => at - probe.frames[index]!);
    return { gaps, shownAfter: probe.shown - probe.started };
  }, null);
}

/** Oliver in the room as a bare socket: his copy of the document and the socket to send updates on. */
async function joinAsPeer(site: EngineSite): Promise<{ doc: Y.Doc; socket: WebSocket }> {
  const answer = await api(site, "collaboration-ticket", "POST", { mode: "write", includePageState: true });
  const ticket = (await answer.json()) as { ticket: string; page: { state: string } };
  const doc = new Y.Doc();
  Y.applyUpdate(doc, Buffer.from(ticket.page.state, "base64"));
  const socket = new WebSocket(`${site.service.origin.replace("http", "ws")}/collaboration`);
  await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
  const ready = new Promise<void>((resolve) =>
    socket.on("message", (data) => {
      if ((JSON.parse(data.toString()) as { type: string }).type === "ready") resolve();
    }),
  );
  socket.send(
    JSON.stringify({ type: "hello", ticket: ticket.ticket, clientId: crypto.randomUUID(), awarenessClientId: doc.clientID }),
  );
  await ready;
  return { doc, socket };
}

async function measure(site: EngineSite) {
  await site.load(FIXTURE);
  await site.service.control("/api/tokens", { tokens: { [OLIVER_TOKEN]: OLIVER } });
  const html = `<p>${FIRST_TEXT}</p>`;
  await api(site, "page-content", "PUT", {
    baseRevision: 0,
    payload: { format: "vindra.page.html", formatVersion: 1, documentId: PAGE, generation: 1, schemaVersion: 1, html },
  });
  const view = await site.open(`/w/${WS}/d/${PAGE}`);
  await view.waitFor(
    "the shared page, saved",
    () =>
      !!document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]") &&
      !!document.querySelector('[data-save-state="saved"]'),
    null,
  );

  await record(view, Number.POSITIVE_INFINITY);
  await pause(REST_MS);
  const rest = await stop(view);

  // Each peer types at the end of the first paragraph on its own copy; the frames are made before the flood.
  const peers: { socket: WebSocket; frames: string[] }[] = [];
  for (let peer = 0; peer < PEERS; peer += 1) {
    const { doc, socket } = await joinAsPeer(site);
    const frames: string[] = [];
    doc.on("update", (update: Uint8Array) =>
      frames.push(
        JSON.stringify({ type: "page:update", updateId: crypto.randomUUID(), update: Buffer.from(update).toString("base64") }),
      ),
    );
    const text = (doc.getXmlFragment("body").get(0) as Y.XmlElement).get(0) as Y.XmlText;
    for (let at = 0; at < UPDATES_PER_PEER; at += 1) text.insert(text.length, "x");
    peers.push({ socket, frames });
  }
  const target = FIRST_TEXT.length + UPDATES;

  await record(view, target);
  for (let at = 0; at < UPDATES_PER_PEER; at += 1) for (const peer of peers) peer.socket.send(peer.frames[at]!);
  await view.waitFor(
    "every letter shown",
    (length) => (document.querySelector(".vindra-editor p")?.textContent?.length ?? 0) >= length,
    target,
    600_000,
  );
  const flood = await stop(view);
  for (const peer of peers) peer.socket.close();
  return { rest: rest.gaps, flood: flood.gaps, shown: [flood.shownAfter] };
}

const figures = await inBothEngines({ shots: "collab-flood-bench" }, measure);
const rest = {
  name: "frame gaps of the page at rest (floor)",
  samples: { Chromium: figures.Chromium.rest, WebKitGTK: figures.WebKitGTK.rest },
};
printRows(`A reader under a flood of ${UPDATES.toLocaleString("en")} updates from another participant`, [
  rest,
  {
    name: "frame gaps while the flood comes in",
    samples: { Chromium: figures.Chromium.flood, WebKitGTK: figures.WebKitGTK.flood },
    target: 250,
    floor: rest,
  },
  {
    name: "every letter shown, from the first update sent",
    samples: { Chromium: figures.Chromium.shown, WebKitGTK: figures.WebKitGTK.shown },
    target: 10_000,
    statistic: "median",
  },
]);
