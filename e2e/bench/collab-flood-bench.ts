// A reader of a shared page in Chromium while another participant floods the room with 7,900 one-letter
// updates as fast as its socket takes them: the reader's frame gaps (p95 and worst) and longest task until
// the page shows every letter, beside the same page at rest (the floor). The client applies the others'
// updates together, as one change per frame, so the flood never freezes the reader.
//
//   npx tsx e2e/bench/collab-flood-bench.ts
import type { Page } from "playwright-core";
import WebSocket from "ws";
import * as Y from "yjs";
import { SEEDED, signedIn, startSessionSite, type SessionSite } from "../src/session-site.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a33";
const PAGE = "0c0c0c0c-0000-4000-8000-000000000011";
const UPDATES = 7_900;
const REST_MS = 3_000;

const ms = (value: number) => `${value.toFixed(1)} ms`;

async function store(site: SessionSite, html: string): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${PAGE}/page-content`, {
    method: "PUT",
    headers: { authorization: "Bearer ana-token", "content-type": "application/json" },
    body: JSON.stringify({
      baseRevision: 0,
      payload: { format: "vindra.page.html", formatVersion: 1, documentId: PAGE, generation: 1, schemaVersion: 1, html },
    }),
  });
  if (!answer.ok) throw new Error(`storing the page failed: ${answer.status}`);
}

/** Frame gaps and long tasks in the page from now until `stop` is called in it. */
async function record(page: Page): Promise<void> {
  await page.evaluate(() => {
    const probe = { frames: [] as number[], longest: 0, running: true };
    (window as unknown as { __probe: typeof probe }).__probe = probe;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) probe.longest = Math.max(probe.longest, entry.duration);
    }).observe({ type: "longtask", buffered: false });
    const tick = (at: number) => {
      probe.frames.push(at);
      if (probe.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

async function stop(page: Page): Promise<{ gaps: number[]; longest: number }> {
  return page.evaluate(() => {
    const probe = (window as unknown as { __probe: { frames: number[]; longest: number; running: boolean } }).__probe;
    probe.running = false;
    const gaps = probe.frames.slice(1).map((at, index) => at - probe.frames[index]!);
    return { gaps, longest: probe.longest };
  });
}

/** Oliver in the room as a bare socket: his copy of the document and a way to send updates. */
async function joinAsPeer(site: SessionSite): Promise<{ doc: Y.Doc; socket: WebSocket }> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${PAGE}/collaboration-ticket`, {
    method: "POST",
    headers: { authorization: "Bearer oliver-token", "content-type": "application/json" },
    body: JSON.stringify({ mode: "write", includePageState: true }),
  });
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

async function main() {
  const site = await startSessionSite();
  try {
    await site.service.control("/reset");
    await site.service.control("/api/reset", {
      fixture: {
        workspaces: [{ id: WS, name: "Bench" }],
        members: [
          { workspaceId: WS, userId: ANA, role: "owner" },
          { workspaceId: WS, userId: OLIVER, role: "editor" },
        ],
        documents: [{ id: PAGE, workspaceId: WS, kind: "page", title: "Enxurrada", createdBy: ANA }],
      },
    });
    await site.service.control("/api/tokens", { tokens: { "ana-token": ANA, "oliver-token": OLIVER } });
    await store(site, "<p>começo</p>");
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const ana = await site.open(`/w/${WS}/d/${PAGE}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    await ana.waitForFunction(
      () =>
        !!document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]") &&
        !!document.querySelector('[data-save-state="saved"]'),
      undefined,
      { timeout: 120_000, polling: 20 },
    );

    await record(ana);
    await ana.waitForTimeout(REST_MS);
    const rest = await stop(ana);

    const { doc, socket } = await joinAsPeer(site);
    const updates: Uint8Array[] = [];
    doc.on("update", (update: Uint8Array) => updates.push(update));
    const text = (doc.getXmlFragment("body").get(0) as Y.XmlElement).get(0) as Y.XmlText;
    for (let at = 0; at < UPDATES; at += 1) text.insert(text.length, "x");
    const target = "começo".length + UPDATES;

    await record(ana);
    const started = Date.now();
    for (const update of updates) {
      socket.send(
        JSON.stringify({ type: "page:update", updateId: crypto.randomUUID(), update: Buffer.from(update).toString("base64") }),
      );
    }
    await ana.waitForFunction(
      (length) => (document.querySelector(".vindra-editor p")?.textContent?.length ?? 0) >= length,
      target,
      { timeout: 600_000, polling: 50 },
    );
    const settled = Date.now() - started;
    const flood = await stop(ana);
    socket.close();

    const restGaps = sampleStats(rest.gaps);
    const floodGaps = sampleStats(flood.gaps);
    const figures = (gaps: typeof restGaps, longest: number) =>
      `frame gap p95 ${ms(gaps.p95)}  worst ${ms(gaps.max)}  longest task ${ms(longest)}  (${gaps.n} frames)`;
    console.log(`page at rest for ${REST_MS} ms (floor)`.padEnd(48), figures(restGaps, rest.longest));
    console.log(`${UPDATES} updates from a peer, Chromium`.padEnd(48), figures(floodGaps, flood.longest));
    console.log(
      `  every letter shown ${settled} ms after the flood began (target ≤ 10 s); worst frame gap ${ms(floodGaps.max)} (target ≤ 250 ms, ${(floodGaps.max / restGaps.max).toFixed(1)}× the floor's worst)`,
    );
  } finally {
    await site.stop();
  }
}

await main();
