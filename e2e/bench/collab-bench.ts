// Two people on one page over the loopback development service, each in their own Chromium: the time from a
// key pressed in one browser to its text in the other (p95), and the time to open a page whose shared document
// is a Yjs state of about 1 MB, from the navigation to an editable editor holding all of it.
//
//   npx tsx e2e/bench/collab-bench.ts
import type { Page } from "playwright-core";
import { launchBrowser } from "../src/browser.js";
import { SEEDED, signedIn, startSessionSite, type SessionSite } from "../src/session-site.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const OLIVER = SEEDED.oliver.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a32";
const SMALL = "0c0c0c0c-0000-4000-8000-000000000001";
const LARGE = "0c0c0c0c-0000-4000-8000-000000000002";
const KEYS = 120;
const OPENS = 5;
const LARGE_BLOCKS = 2_600;

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const paragraph = (n: number) => Array.from({ length: 48 }, (_, at) => WORDS[(n * 5 + at * 7) % WORDS.length]).join(" ");

const ms = (value: number) => `${value.toFixed(1)} ms`;
const line = (name: string, s: ReturnType<typeof stats>) =>
  console.log(`${name.padEnd(58)} median ${ms(s.median)}  p95 ${ms(s.p95)}  max ${ms(s.max)}  (n=${s.n})`);

async function store(site: SessionSite, id: string, html: string): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${id}/page-content`, {
    method: "PUT",
    headers: { authorization: "Bearer ana-token", "content-type": "application/json" },
    body: JSON.stringify({
      baseRevision: 0,
      payload: { format: "vindra.page.html", formatVersion: 1, documentId: id, generation: 1, schemaVersion: 1, html },
    }),
  });
  if (!answer.ok) throw new Error(`storing the page failed: ${answer.status} ${await answer.text()}`);
}

/** Waits until the page edits the shared document and every change of it is confirmed. */
async function shared(page: Page, blocks: number): Promise<void> {
  await page.waitForFunction(
    (count) => {
      const editor = document.querySelector("[data-collaborative] .vindra-editor[contenteditable=true]");
      return !!editor && editor.childElementCount >= count && !!document.querySelector('[data-save-state="saved"]');
    },
    blocks,
    { timeout: 180_000, polling: 10 },
  );
}

/** Keys pressed in `from`, each timed until `to` shows the text one character longer. */
async function keyToPeer(from: Page, to: Page): Promise<number[]> {
  await from.locator(".vindra-editor p").last().click();
  await from.keyboard.press("End");
  await to.evaluate(() => {
    const editor = document.querySelector(".vindra-editor")!;
    const seen: { at: number; length: number }[] = [];
    (window as unknown as { __seen: typeof seen }).__seen = seen;
    const record = () =>
      seen.push({ at: Date.now(), length: editor.querySelector("p:last-of-type")?.firstChild?.textContent?.length ?? 0 });
    new MutationObserver(record).observe(editor, { subtree: true, childList: true, characterData: true });
  });
  const lengthNow = () =>
    to.evaluate(() => document.querySelector(".vindra-editor p:last-of-type")?.firstChild?.textContent?.length ?? 0);
  const samples: number[] = [];
  for (let at = 0; at < KEYS; at += 1) {
    const before = await lengthNow();
    const pressed = Date.now();
    await from.keyboard.press("KeyA");
    const shown = await to.waitForFunction(
      (length) =>
        (window as unknown as { __seen: { at: number; length: number }[] }).__seen.find((entry) => entry.length > length)?.at ??
        null,
      before,
      { polling: 2, timeout: 10_000 },
    );
    samples.push(((await shown.jsonValue()) as number) - pressed);
    await to.evaluate(() => ((window as unknown as { __seen: unknown[] }).__seen.length = 0));
    await from.waitForTimeout(60);
  }
  return samples;
}

async function main() {
  const site = await startSessionSite();
  const other = await launchBrowser();
  try {
    await site.service.control("/reset");
    await site.service.control("/api/reset", {
      fixture: {
        workspaces: [{ id: WS, name: "Bench" }],
        members: [
          { workspaceId: WS, userId: ANA, role: "owner" },
          { workspaceId: WS, userId: OLIVER, role: "editor" },
        ],
        documents: [
          { id: SMALL, workspaceId: WS, kind: "page", title: "Conversa", createdBy: ANA },
          { id: LARGE, workspaceId: WS, kind: "page", title: "Grande", createdBy: ANA },
        ],
      },
    });
    await site.service.control("/api/tokens", { tokens: { "ana-token": ANA, "oliver-token": OLIVER } });
    await store(site, SMALL, "<p>começo</p>");
    await store(site, LARGE, Array.from({ length: LARGE_BLOCKS }, (_, n) => `<p>${paragraph(n)}</p>`).join(""));

    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    await other.context.addInitScript("globalThis.__name = (target) => target;");
    const ana = await site.open(`/w/${WS}/d/${SMALL}`, { answers: signedIn(SEEDED.ana, "ana-token") });
    await shared(ana, 1);
    const oliver = await site.openIn(other.context, `/w/${WS}/d/${SMALL}`, { answers: signedIn(SEEDED.oliver, "oliver-token") });
    await shared(oliver, 1);
    line("keystroke to the other's screen (target p95 ≤ 200 ms)", sampleStats(await keyToPeer(ana, oliver)));

    // Ana opens the large page first and so puts its content into the shared document.
    await ana.goto(ana.url().replace(SMALL, LARGE));
    await shared(ana, LARGE_BLOCKS);
    await ana.waitForTimeout(1_000);
    const ticket = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${LARGE}/collaboration-ticket`, {
      method: "POST",
      headers: { authorization: "Bearer oliver-token", "content-type": "application/json" },
      body: JSON.stringify({ mode: "write", includePageState: true }),
    });
    const state = ((await ticket.json()) as { page: { state: string } }).page.state;
    console.log(
      `\nshared document of ${LARGE_BLOCKS} paragraphs: Yjs state ${(Buffer.from(state, "base64").length / 1024 / 1024).toFixed(2)} MB`,
    );
    const opens: number[] = [];
    for (let round = 0; round < OPENS; round += 1) {
      const started = Date.now();
      await oliver.goto(oliver.url().replace(SMALL, LARGE).replace(/\?.*$/, ""));
      await shared(oliver, LARGE_BLOCKS);
      opens.push(Date.now() - started);
      await oliver.goto(oliver.url().replace(LARGE, SMALL));
      await shared(oliver, 1);
    }
    line("open from the 1 MB shared state: navigation to editable (target ≤ 1.5 s)", sampleStats(opens));
  } finally {
    await other.close();
    await site.stop();
  }
}

await main();
