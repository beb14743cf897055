// Where a page's open goes: a page opened from its shared state, by a full navigation (the web client loaded
// again) and by a click on its row in the sidebar tree (the client already running), each printed as the
// page's own timeline: every request with its start and end, and the moments the page's screen, its editor and
// its editable shared document first showed; in Chromium also a CPU profile of the clicks, its heaviest functions
// by their own time and with what they call (with PROFILE=1; a build without minifying, named by VINDRA_WEB_DIST,
// gives readable names). A diagnostic, not part of `make bench`.
//
//   ENGINE=WebKitGTK|Chromium BLOCKS=50 OPENS=3 [PROFILE=1] npx tsx e2e/bench/page-open-profile.ts
//   (in a network namespace of its own: the service takes port 5000)
import { ANA as ACCOUNT, startEngineSite, type EngineName, type EngineView } from "../src/engines.js";
import { functionTimes, heaviest, startCpuProfile, type FunctionTimes } from "./cpu-profile.js";
import { buildPage, storePage } from "./large-documents.js";

const ANA = ACCOUNT.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31";
const PAGE = "0b0b0b0b-0000-4000-8000-000000000050";
const OTHER = "0b0b0b0b-0000-4000-8000-000000000001";
const ENGINE = (process.env.ENGINE ?? "Chromium") as EngineName;
const BLOCKS = Number(process.env.BLOCKS ?? 50);
const OPENS = Number(process.env.OPENS ?? 3);

interface Timeline {
  moments: Record<string, number>;
  requests: { name: string; start: number; end: number; kind: string }[];
}

/** Watches the page from `from` until its shared editor is editable, noting when each step first showed. */
const follow = async (wanted: { count: number; from: number }): Promise<Timeline> => {
  const steps: Record<string, string> = {
    tree: "[data-slot=document-tree]",
    route: "[data-document-route]",
    screen: "[data-page-screen]",
    "saving editor": "[data-page-screen]:not([data-collaborative]) .vindra-editor",
    "shared editor": "[data-collaborative] .vindra-editor",
  };
  const moments: Record<string, number> = {};
  const deadline = performance.now() + 120_000;
  for (;;) {
    const now = performance.now();
    for (const [name, selector] of Object.entries(steps))
      if (moments[name] === undefined && document.querySelector(selector) !== null) moments[name] = now;
    const editor = document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]");
    if (editor !== null && editor.childElementCount >= wanted.count) {
      moments.editable = now;
      break;
    }
    if (now > deadline) throw new Error(`never editable: ${document.body.innerText.slice(0, 200)}`);
    await new Promise((done) => setTimeout(done, 2));
  }
  const requests = performance
    .getEntriesByType("resource")
    .filter((entry) => entry.startTime >= wanted.from)
    .map((entry) => ({
      name: entry.name.replace(/^[a-z]+:\/\/[^/]+/, "").replace(/[0-9a-f]{8}-[0-9a-f-]{27}/g, "…"),
      start: entry.startTime,
      end: (entry as PerformanceResourceTiming).responseEnd,
      kind: (entry as PerformanceResourceTiming).initiatorType,
    }));
  return { moments, requests };
};

function print(title: string, timeline: Timeline, from: number): void {
  console.log(`\n${title}`);
  const lines = [
    ...timeline.requests.map((request) => ({
      at: request.start,
      text: `${(request.start - from).toFixed(0).padStart(6)} → ${(request.end - from).toFixed(0).padStart(6)}  ${request.kind.padEnd(14)} ${request.name}`,
    })),
    ...Object.entries(timeline.moments).map(([name, at]) => ({
      at,
      text: `${(at - from).toFixed(0).padStart(6)}            shown          ${name}`,
    })),
  ].sort((a, b) => a.at - b.at);
  for (const line of lines) console.log(line.text);
}

async function fullNavigation(view: EngineView): Promise<void> {
  await view.goto(`/w/${WS}/d/${PAGE}`);
  // Entries past the default buffer of 250 are dropped until it grows.
  await view.evaluate(() => performance.setResourceTimingBufferSize(10_000));
  const timeline = await view.evaluate(follow, { count: BLOCKS, from: 0 });
  print(`${ENGINE}: full navigation (times from the navigation's start)`, timeline, 0);
}

/** Clicks the page's row in the sidebar tree from another page, as a person does. */
async function clickInTree(view: EngineView, times: FunctionTimes | undefined): Promise<void> {
  await view.goto(`/w/${WS}/d/${OTHER}`);
  await view.waitFor("the other page", () => document.querySelector("[data-page-screen] .vindra-editor") !== null);
  const profiler = times && (await startCpuProfile(view, times));
  const from = await view.evaluate((id) => {
    // A full navigation's requests fill the default buffer of 250 entries.
    performance.clearResourceTimings();
    performance.setResourceTimingBufferSize(10_000);
    const row = document.querySelector<HTMLElement>(`[data-row-id="${id}"] [data-row-open]`);
    if (row === null) throw new Error("the page's row is not in the tree");
    const at = performance.now();
    row.click();
    return at;
  }, PAGE);
  const timeline = await view.evaluate(follow, { count: BLOCKS, from });
  await profiler?.stop();
  print(`${ENGINE}: click in the sidebar tree (times from the click)`, timeline, from);
}

const site = await startEngineSite(ENGINE, { shots: "page-open-profile" });
try {
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [
      { id: PAGE, workspaceId: WS, kind: "page", title: "Página medida", createdBy: ANA },
      { id: OTHER, workspaceId: WS, kind: "page", title: "Outra página", createdBy: ANA },
    ],
  });
  await site.service.control("/api/tokens", { tokens: { "page-token": ANA } });
  await storePage(site, WS, PAGE, buildPage(BLOCKS));
  await storePage(site, WS, OTHER, buildPage(3));
  const view = await site.open(`/w/${WS}/d/${PAGE}`);
  // The first visit seeds the page's room: the opens below start from its shared state.
  await view.evaluate(follow, { count: BLOCKS, from: 0 });
  await view.waitFor("the shared page saved", () => document.querySelector('[data-save-state="saved"]') !== null);
  const times = process.env.PROFILE ? functionTimes() : undefined;
  for (let round = 0; round < OPENS; round += 1) {
    await fullNavigation(view);
    await clickInTree(view, times);
  }
  if (times && ENGINE === "Chromium") {
    console.log(`\nHeaviest functions by self time over the ${OPENS} clicks, ms:`);
    for (const line of heaviest(times.self)) console.log(`  ${line}`);
    console.log(`\nHeaviest functions by total time (with what they call), ms:`);
    for (const line of heaviest(times.total, 60)) console.log(`  ${line}`);
  }
} finally {
  await site.stop();
}
