// The page editor with a 5,000-block page of about 2 MB, in Chromium against the development service: the time
// until the page is open and editable, and the time from each of 200 keystrokes to the frame that shows it
// (p95), beside the same keystrokes on a 50-block page: per-key work follows the change, not the page.
//
//   npx tsx e2e/bench/page-bench.ts
import type { Page } from "playwright-core";
import { SEEDED, signedIn, startSessionSite } from "../src/session-site.js";
import { sampleStats } from "./stats.js";

const ANA = SEEDED.ana.sub;
const WS = "5d0f9a52-8c3e-4b7a-9e21-4f6c2d8b1a31";
const BIG = "0b0b0b0b-0000-4000-8000-000000005000";
const SMALL = "0b0b0b0b-0000-4000-8000-000000000050";
const KEYS = 200;
const OPENS = 5;

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const sentence = (n: number, length: number) =>
  Array.from({ length }, (_, at) => WORDS[(n * 7 + at * 3) % WORDS.length]).join(" ");
const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const blockId = (n: number) => `00000000-0000-4000-9000-${n.toString(16).padStart(12, "0")}`;

interface Json {
  type: string;
  attrs?: Record<string, unknown>;
  content?: Json[];
  text?: string;
  marks?: { type: string }[];
}

/** A page of `count` top-level blocks: mostly paragraphs, with headings, lists, code, quotes and callouts. */
function buildPage(count: number): { html: string; json: Json } {
  const html: string[] = [];
  const content: Json[] = [];
  const text = (value: string, marks?: { type: string }[]): Json => ({ type: "text", text: value, ...(marks ? { marks } : {}) });
  for (let n = 0; n < count; n += 1) {
    const id = blockId(n);
    const words = sentence(n, 17);
    if (n % 50 === 0) {
      html.push(`<h2 data-block-id="${id}">Seção ${n / 50}</h2>`);
      content.push({ type: "heading", attrs: { level: 2, blockId: id }, content: [text(`Seção ${n / 50}`)] });
    } else if (n % 25 === 0) {
      const item = blockId(1_000_000 + n);
      const para = blockId(2_000_000 + n);
      html.push(
        `<ul data-block-id="${id}"><li data-block-id="${item}"><p data-block-id="${para}">${escape(words)}</p></li></ul>`,
      );
      content.push({
        type: "bulletList",
        attrs: { blockId: id },
        content: [
          {
            type: "listItem",
            attrs: { blockId: item },
            content: [{ type: "paragraph", attrs: { blockId: para }, content: [text(words)] }],
          },
        ],
      });
    } else if (n % 97 === 0) {
      const code = `function passo${n}(valor) {\n  return valor * ${n};\n}`;
      html.push(`<pre data-block-id="${id}"><code class="language-javascript">${escape(code)}</code></pre>`);
      content.push({ type: "codeBlock", attrs: { language: "javascript", blockId: id }, content: [text(code)] });
    } else if (n % 71 === 0) {
      const inner = blockId(3_000_000 + n);
      html.push(
        `<div data-type="callout" class="vd-callout" data-tone="info" data-emoji="💡" data-block-id="${id}"><p data-block-id="${inner}">${escape(words)}</p></div>`,
      );
      content.push({
        type: "callout",
        attrs: { tone: "info", emoji: "💡", blockId: id },
        content: [{ type: "paragraph", attrs: { blockId: inner }, content: [text(words)] }],
      });
    } else {
      const [head, ...rest] = words.split(" ");
      html.push(`<p data-block-id="${id}"><strong>${escape(head!)}</strong> ${escape(rest.join(" "))}</p>`);
      content.push({
        type: "paragraph",
        attrs: { blockId: id },
        content: [text(head!, [{ type: "bold" }]), text(` ${rest.join(" ")}`)],
      });
    }
  }
  return { html: html.join(""), json: { type: "doc", content } };
}

const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, s: ReturnType<typeof stats>) =>
  console.log(`${name.padEnd(48)} median ${ms(s.median)}  p95 ${ms(s.p95)}  max ${ms(s.max)}  (n=${s.n})`);

/** From the start of the navigation to an editable editor holding every block. */
async function timeToOpen(page: Page, url: string, blocks: number): Promise<{ total: number; afterContent: number }> {
  await page.goto(url);
  await page.waitForFunction(
    (count) => {
      const editor = document.querySelector(".vindra-editor[contenteditable=true]");
      return !!editor && editor.childElementCount >= count;
    },
    blocks,
    { timeout: 120_000, polling: 5 },
  );
  return page.evaluate(() => {
    const now = performance.now();
    const content = performance.getEntriesByType("resource").find((entry) => /\/page-content$/.test(entry.name));
    return { total: now, afterContent: now - (content?.responseEnd ?? 0) };
  });
}

/** Puts the caret at the end of the middle paragraph of the page. */
const intoEditor = () => {
  const editor = document.querySelector<HTMLElement>(".vindra-editor")!;
  const paragraphs = editor.querySelectorAll(":scope > p");
  const middle = paragraphs[Math.floor(paragraphs.length / 2)]!;
  middle.scrollIntoView({ block: "center" });
  const range = document.createRange();
  range.setStart(middle.lastChild!, (middle.lastChild!.textContent ?? "").length);
  range.collapse(true);
  editor.focus();
  const selection = getSelection()!;
  selection.removeAllRanges();
  selection.addRange(range);
};

/** The title field: a plain input on the same page, the floor of what this measure can show. */
const intoTitle = () => document.querySelector<HTMLInputElement>("[data-title-field]")!.focus();

/** Types keys where `focus` puts the caret; each sample runs from the key's event to the frame after it. */
async function keystrokes(page: Page, focus: () => void): Promise<number[]> {
  await page.evaluate(focus);
  await page.evaluate(() => {
    const samples: number[] = [];
    (window as unknown as { __samples: number[] }).__samples = samples;
    const channel = new MessageChannel();
    let pending: number | null = null;
    channel.port1.onmessage = () => {
      if (pending !== null) samples.push(performance.now() - pending);
      pending = null;
    };
    window.addEventListener(
      "keydown",
      (event) => {
        pending = event.timeStamp;
        // The frame that shows the key: its animation callback runs before paint, the message right after.
        requestAnimationFrame(() => channel.port2.postMessage(null));
      },
      true,
    );
  });
  await page.waitForTimeout(300);
  for (let at = 0; at < KEYS; at += 1) {
    await page.keyboard.press(at % 10 === 9 ? "Space" : "KeyA");
    await page.waitForTimeout(25);
  }
  await page.waitForTimeout(200);
  return page.evaluate(() => (window as unknown as { __samples: number[] }).__samples);
}

async function main() {
  const big = buildPage(5_000);
  const small = buildPage(50);
  const bytes = Buffer.byteLength(big.html) + Buffer.byteLength(JSON.stringify(big.json));
  console.log(
    `Page editor, ${big.json.content!.length} top-level blocks, ${(bytes / 1024 / 1024).toFixed(2)} MB of HTML and JSON\n`,
  );

  const site = await startSessionSite();
  const { service } = site;
  try {
    await service.control("/reset");
    await service.control("/api/reset", {
      fixture: {
        workspaces: [{ id: WS, name: "Bench" }],
        members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
        documents: [
          { id: BIG, workspaceId: WS, kind: "page", title: "Página grande", createdBy: ANA },
          { id: SMALL, workspaceId: WS, kind: "page", title: "Página pequena", createdBy: ANA },
        ],
      },
    });
    await service.control("/api/tokens", { tokens: { "page-token": ANA } });
    for (const [id, body] of [
      [BIG, big],
      [SMALL, small],
    ] as const) {
      const answer = await fetch(`${service.origin}/api/workspaces/${WS}/documents/${id}/page-content`, {
        method: "PUT",
        headers: { authorization: "Bearer page-token", "content-type": "application/json" },
        body: JSON.stringify({
          baseRevision: 0,
          payload: {
            format: "vindra.page.html",
            formatVersion: 1,
            documentId: id,
            generation: 1,
            schemaVersion: 1,
            html: body.html,
            json: body.json,
          },
        }),
      });
      if (!answer.ok) throw new Error(`storing the page failed: ${answer.status} ${await answer.text()}`);
    }

    // Functions this script hands to the page are compiled with their names kept, through this helper.
    await site.browser.context.addInitScript("globalThis.__name = (target) => target;");
    const page = await site.open(`/w/${WS}`, { answers: signedIn(SEEDED.ana, "page-token") });
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.waitForSelector("[data-slot=document-tree]", { timeout: 60_000 });
    const origin = page.url().split("/w/")[0];
    // A first visit loads the editor's code; the figures below are for a page opened with it at hand.
    await timeToOpen(page, `${origin}/w/${WS}/d/${SMALL}`, 50);
    const opens: { total: number; afterContent: number }[] = [];
    for (let round = 0; round < OPENS; round += 1) opens.push(await timeToOpen(page, `${origin}/w/${WS}/d/${BIG}`, 5_000));
    line("open 5,000 blocks: navigation to editable", sampleStats(opens.map((open) => open.total)));
    line("open 5,000 blocks: content received to editable", sampleStats(opens.map((open) => open.afterContent)));

    const bigKeys = await keystrokes(page, intoEditor);
    await timeToOpen(page, `${origin}/w/${WS}/d/${SMALL}`, 50);
    const smallKeys = await keystrokes(page, intoEditor);
    await page.reload();
    await page.locator("[data-title-field]").waitFor();
    const titleKeys = await keystrokes(page, intoTitle);
    console.log("");
    line(`keystroke to frame, 5,000 blocks (target p95 ≤ 16 ms)`, sampleStats(bigKeys));
    line("keystroke to frame, 50 blocks", sampleStats(smallKeys));
    line("keystroke to frame, the title field (floor)", sampleStats(titleKeys));
    console.log(`\nOne frame at 60 Hz is 16.7 ms.`);
  } finally {
    await site.stop();
  }
}

await main();
