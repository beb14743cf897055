// The large documents the benchmarks open: a page of many blocks of every common kind, with its stored HTML and
// its editor tree, and a board of notes, shapes, cards and texts on a grid.

import type { EngineSite } from "../src/engines.js";

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const sentence = (n: number, length: number) =>
  Array.from({ length }, (_, at) => WORDS[(n * 7 + at * 3) % WORDS.length]).join(" ");
const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const blockId = (n: number) => `00000000-0000-4000-9000-${n.toString(16).padStart(12, "0")}`;

export interface Json {
  type: string;
  attrs?: Record<string, unknown>;
  content?: Json[];
  text?: string;
  marks?: { type: string }[];
}

/** A page of `count` top-level blocks: mostly paragraphs, with headings, lists, code, quotes and callouts. */
export function buildPage(count: number): { html: string; json: Json } {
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

const style = {};
/** A board of notes, shapes, cards and texts on a grid, with a frame around each block of 100. */
export function buildScene(count: number) {
  const elements: Record<string, unknown>[] = [];
  for (let n = 0; n < count; n += 1) {
    const x = (n % 40) * 260;
    const y = Math.floor(n / 40) * 240;
    const common = { id: `el-${n}`, x, y, width: 220, height: 180, rotation: 0, zIndex: n + 1, locked: false, style };
    if (n % 100 === 0)
      elements.push({ ...common, type: "frame", width: 2_560, height: 1_200, zIndex: 0, label: `Seção ${n / 100}` });
    else if (n % 4 === 0) elements.push({ ...common, type: "note", text: `Nota ${n}` });
    else if (n % 4 === 1) elements.push({ ...common, type: "rectangle", text: `Forma ${n}` });
    else if (n % 4 === 2) elements.push({ ...common, type: "card", title: `Cartão ${n}`, body: "Escreva aqui.", data: {} });
    else elements.push({ ...common, type: "text", height: 64, text: `Texto ${n}` });
  }
  return { version: 1, elements, edges: [], groups: [] };
}

/** Stores `body` as the content of page `id` in workspace `workspace`, through the token "page-token" the benchmark set. */
export async function storePage(
  site: EngineSite,
  workspace: string,
  id: string,
  body: { html: string; json: Json },
): Promise<void> {
  const answer = await fetch(`${site.service.origin}/api/workspaces/${workspace}/documents/${id}/page-content`, {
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
