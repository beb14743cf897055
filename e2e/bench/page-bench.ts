// The page editor with a 5,000-block page of about 2 MB, in Chromium and in the program's WebKitGTK web view
// against the development service: the time until the page is open and editable, and the time from each of
// 200 keystrokes to the frame that shows it (p95), beside the same keystrokes on a 50-block page (per-key work
// follows the change, not the page) and in the title field (the floor: a plain input on the same screen).
//
//   npx tsx e2e/bench/page-bench.ts   (in a network namespace of its own: the service takes port 5000)
import { ANA as ACCOUNT, type EngineSite, type EngineView } from "../src/engines.js";
import { inBothEngines, pause, printRows } from "./engine-bench.js";

const ANA = ACCOUNT.sub;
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

/** From the start of the navigation to an editable editor holding every block: the page's own clock. */
async function timeToOpen(view: EngineView, path: string, blocks: number): Promise<{ total: number; afterContent: number }> {
  await view.goto(path);
  return view.evaluate(async (count) => {
    const ready = () => {
      const editor = document.querySelector(".vindra-editor[contenteditable=true]");
      return !!editor && editor.childElementCount >= count;
    };
    const deadline = performance.now() + 120_000;
    while (!ready()) {
      if (performance.now() > deadline)
        throw new Error(`the editor never held ${count} blocks: ${document.body.innerText.slice(0, 300)}`);
      await new Promise((done) => setTimeout(done, 5));
    }
    const now = performance.now();
    const content = performance.getEntriesByType("resource").find((entry) => /\/page-content$/.test(entry.name));
    return { total: now, afterContent: now - (content?.responseEnd ?? 0) };
  }, blocks);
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
async function keystrokes(view: EngineView, focus: () => void): Promise<number[]> {
  await view.evaluate(focus);
  await view.evaluate(() => {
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
  await pause(300);
  for (let at = 0; at < KEYS; at += 1) {
    await view.press(at % 10 === 9 ? "Space" : "KeyA");
    await pause(25);
  }
  await pause(200);
  return view.evaluate(() => (window as unknown as { __samples: number[] }).__samples);
}

async function store(site: EngineSite, id: string, body: { html: string; json: Json }): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${WS}/documents/${id}/page-content`, {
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

async function measure(site: EngineSite, big: { html: string; json: Json }, small: { html: string; json: Json }) {
  await site.load({
    workspaces: [{ id: WS, name: "Bench" }],
    members: [{ workspaceId: WS, userId: ANA, role: "owner" }],
    documents: [
      { id: BIG, workspaceId: WS, kind: "page", title: "Página grande", createdBy: ANA },
      { id: SMALL, workspaceId: WS, kind: "page", title: "Página pequena", createdBy: ANA },
    ],
  });
  await site.service.control("/api/tokens", { tokens: { "page-token": ANA } });
  await store(site, BIG, big);
  await store(site, SMALL, small);

  const view = await site.open(`/w/${WS}`);
  await view.waitFor("the document tree", () => document.querySelector("[data-slot=document-tree]") !== null, undefined, 60_000);
  // A first visit loads the editor's code; the figures below are for a page opened with it at hand.
  await timeToOpen(view, `/w/${WS}/d/${SMALL}`, 50);
  const opens: { total: number; afterContent: number }[] = [];
  for (let round = 0; round < OPENS; round += 1) opens.push(await timeToOpen(view, `/w/${WS}/d/${BIG}`, 5_000));

  const bigKeys = await keystrokes(view, intoEditor);
  await timeToOpen(view, `/w/${WS}/d/${SMALL}`, 50);
  const smallKeys = await keystrokes(view, intoEditor);
  await view.goto(`/w/${WS}/d/${SMALL}`);
  await view.waitFor("the title field", () => document.querySelector("[data-title-field]") !== null);
  const titleKeys = await keystrokes(view, intoTitle);
  return {
    open: opens.map((open) => open.total),
    afterContent: opens.map((open) => open.afterContent),
    bigKeys,
    smallKeys,
    titleKeys,
  };
}

const big = buildPage(5_000);
const small = buildPage(50);
const bytes = Buffer.byteLength(big.html) + Buffer.byteLength(JSON.stringify(big.json));
console.log(`Page editor, ${big.json.content!.length} top-level blocks, ${(bytes / 1024 / 1024).toFixed(2)} MB of HTML and JSON`);
const figures = await inBothEngines({ shots: "page-bench" }, (site) => measure(site, big, small));
const samples = <K extends keyof (typeof figures)["Chromium"]>(key: K) => ({
  Chromium: figures.Chromium[key],
  WebKitGTK: figures.WebKitGTK[key],
});
const title = { name: "keystroke to frame, the title field (floor)", samples: samples("titleKeys") };
printRows("One frame at 60 Hz is 16.7 ms.", [
  { name: "open 5,000 blocks: navigation to editable", samples: samples("open"), statistic: "median" },
  { name: "open 5,000 blocks: content received to editable", samples: samples("afterContent"), statistic: "median" },
  { name: "keystroke to frame, 5,000 blocks", samples: samples("bigKeys"), target: 16, floor: title },
  { name: "keystroke to frame, 50 blocks", samples: samples("smallKeys"), floor: title },
  title,
]);
