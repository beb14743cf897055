// The document tree with 5,000 documents in one workspace: time to build the rows and to filter them (in
// Node), then, in Chromium against the development service, time until the tree shows, time to redraw a
// section, and the time each key typed into the sidebar's search takes to update the tree.
//
//   npx tsx e2e/bench/tree-bench.ts
import { performance } from "node:perf_hooks";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { buildRows, type HierarchyDocument, searchVisible } from "@vindra/contract/hierarchy";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a30";
const COUNT = 5_000;
const WORDS = ["Roteiro", "Metas", "Notas", "Arquivo", "Plano", "Reunião", "Orçamento", "Pesquisa", "Design", "Lançamento"];

const uuid = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, "0")}`;

/** 500 roots with 9 children each; one root in ten is private. */
function documents() {
  return Array.from({ length: COUNT }, (_, n) => ({
    id: uuid(n + 1),
    kind: n % 7 === 0 ? ("board" as const) : ("page" as const),
    title: `${WORDS[n % WORDS.length]} ${Math.floor(n / 10)}`,
    parentId: n % 10 === 0 ? null : uuid(n - (n % 10) + 1),
    visibility: n % 100 === 0 ? ("restricted" as const) : ("workspace" as const),
  }));
}

/** Creates the documents through the service, parents first, a few requests at a time. */
async function createAll(origin: string, list: ReturnType<typeof documents>): Promise<void> {
  const created = new Map<string, string>();
  const send = async (document: (typeof list)[number]) => {
    const answer = await fetch(`${origin}/api/workspaces/${WS}/documents`, {
      method: "POST",
      headers: { authorization: "Bearer tree-token", "content-type": "application/json" },
      body: JSON.stringify({
        kind: document.kind,
        title: document.title,
        parentId: document.parentId === null ? null : created.get(document.parentId),
        ...(document.parentId === null ? { visibility: document.visibility } : {}),
      }),
    });
    if (!answer.ok) throw new Error(`creating a document failed: ${answer.status} ${await answer.text()}`);
    created.set(document.id, ((await answer.json()) as { id: string }).id);
  };
  for (const wave of [list.filter((d) => d.parentId === null), list.filter((d) => d.parentId !== null)]) {
    for (let at = 0; at < wave.length; at += 25) await Promise.all(wave.slice(at, at + 25).map(send));
  }
}

function stats(samples: number[]) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return { median: at(0.5), p95: at(0.95), max: sorted.at(-1)!, n: sorted.length };
}
const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, s: ReturnType<typeof stats>) =>
  console.log(`${name.padEnd(44)} median ${ms(s.median)}  p95 ${ms(s.p95)}  max ${ms(s.max)}  (n=${s.n})`);

function pureFigures(list: HierarchyDocument[]) {
  const input = { sections: ["private", "shared"] as const, collapsed: { private: false, shared: false }, query: "", expanded: new Set<string>() };
  const allExpanded = new Set(list.map((d) => d.id));
  const time = (run: () => void, rounds = 30) =>
    stats(
      Array.from({ length: rounds }, () => {
        const copy = [...list]; // a new list each round: nothing is reused from an earlier one
        const start = performance.now();
        run.call(copy);
        return performance.now() - start;
      }),
    );
  line("build rows (roots only), new list", time(function (this: HierarchyDocument[]) { buildRows(this, input); }));
  line("build rows (everything expanded), new list", time(function (this: HierarchyDocument[]) { buildRows(this, { ...input, expanded: allExpanded }); }));
  line("filter “plan”, new list", time(function (this: HierarchyDocument[]) { searchVisible(this, "plan"); buildRows(this, { ...input, query: "plan" }); }));
  line("filter “plano 42”, new list", time(function (this: HierarchyDocument[]) { buildRows(this, { ...input, query: "plano 42" }); }));
  // Typing keeps the list: its index, groups and lower-cased titles are made once.
  const queries = ["p", "pl", "pla", "plan", "plano", "plano ", "plano 4", "plano 42"];
  let next = 0;
  line("filter per key, same list", time(() => { buildRows(list, { ...input, query: queries[next++ % queries.length]! }); }, 80));
}

async function main() {
  const list = documents();
  console.log(`Document tree, ${COUNT} documents (500 roots × 10, 1 in 100 private)\n`);
  pureFigures(list);

  const site = await startSessionSite();
  const { service } = site;
  try {
    await service.control("/reset");
    await service.control("/api/reset", { fixture: { workspaces: [{ id: WS, name: "Bench" }], members: [{ workspaceId: WS, userId: ANA, role: "owner" }] } });
    await service.control("/api/tokens", { tokens: { "tree-token": ANA } });
    await createAll(service.origin, list);

    // Functions this script hands to the page are compiled with their names kept, through this helper.
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "tree-token") });
    await page.setViewportSize({ width: 1280, height: 900 });
    const shown: number[] = [];
    for (let round = 0; round < 5; round += 1) {
      await page.goto(`${page.url().split("/w/")[0]}/w/${WS}`);
      await page.waitForSelector("[data-slot=document-tree] [role=treeitem]");
      // From the answer of the document list to the tree on screen.
      shown.push(
        await page.evaluate(() => {
          const answer = performance.getEntriesByType("resource").find((entry) => /\/documents$/.test(entry.name));
          return performance.now() - (answer?.responseEnd ?? 0);
        }),
      );
    }
    console.log("");
    line("tree shown after the document list arrived", stats(shown));

    const toggles = await page.evaluate(async () => {
      const button = document.querySelector<HTMLButtonElement>("[data-section-heading=shared] > button")!;
      const samples: number[] = [];
      for (let round = 0; round < 10; round += 1) {
        const start = performance.now();
        button.click(); // collapse or expand the section's 495 root rows
        await new Promise((done) => requestAnimationFrame(done));
        samples.push(performance.now() - start);
        await new Promise((done) => setTimeout(done, 50));
      }
      return samples;
    });
    line("collapse / expand the shared section (to frame)", stats(toggles));

    // Per key: until the next frame starts (the field shows the key), and until the tree has settled on the
    // filter (no change to the page for two frames).
    const typing = async (query: string) =>
      page.evaluate(async (text) => {
        const input = document.querySelector<HTMLInputElement>("[data-sidebar-search]")!;
        const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
        const frame = () => new Promise<number>((done) => requestAnimationFrame(() => done(performance.now())));
        let changed = false;
        new MutationObserver(() => (changed = true)).observe(document.body, { subtree: true, childList: true, attributes: true });
        const nextFrame: number[] = [];
        const settled: number[] = [];
        const key = async (value: string) => {
          const start = performance.now();
          setValue.call(input, value);
          input.dispatchEvent(new Event("input", { bubbles: true }));
          nextFrame.push((await frame()) - start);
          let quiet = 0;
          let end = performance.now();
          while (quiet < 2) {
            changed = false;
            const at = await frame();
            if (changed) {
              quiet = 0;
              end = at;
            } else quiet += 1;
          }
          settled.push(end - start);
        };
        input.focus();
        for (let at = 1; at <= text.length; at += 1) await key(text.slice(0, at));
        for (let at = text.length - 1; at >= 0; at -= 1) await key(text.slice(0, at));
        return { nextFrame, settled };
      }, query);
    const runs = [await typing("plano 4"), await typing("reuni"), await typing("orçamento 49")];
    line("one key: until the next frame", stats(runs.flatMap((run) => run.nextFrame)));
    line("one key: until the tree settled", stats(runs.flatMap((run) => run.settled)));
    console.log(`\nOne frame at 60 Hz is 16.7 ms.`);
  } finally {
    await site.stop();
  }
}

await main();
