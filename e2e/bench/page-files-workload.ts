// The work behind a page's history and files on a 5,000-block page: the standalone HTML, the portable file
// written and read back, and the word diff of two versions, timed over several runs.
import { diffWords, htmlToText, DIFF_TABLE_LIMIT } from "../../web/src/features/page/history/diff";
import { buildPortablePageFile, parsePortablePageFile, portableFileText } from "../../web/src/features/page/export/portable";
import { renderStandaloneHtml } from "../../web/src/features/page/export/standalone-html";
import type { PageNode } from "../../web/src/features/page/export/tree";

export interface Stats {
  median: number;
  p95: number;
}

export interface FilesFigures {
  blocks: number;
  htmlBytes: number;
  fileBytes: number;
  standaloneHtml: Stats;
  portableWrite: Stats;
  portableRead: Stats;
  diffWholePage: Stats;
  diffAtTableLimit: Stats;
}

const WORDS = "planejamento entrega qualidade equipe produto cliente roteiro métrica design pesquisa decisão contexto".split(" ");
const sentence = (n: number, length: number) =>
  Array.from({ length }, (_, at) => WORDS[(n * 7 + at * 3) % WORDS.length]).join(" ");
const text = (value: string, marks?: PageNode["marks"]): PageNode => ({ type: "text", text: value, ...(marks ? { marks } : {}) });
const paragraph = (value: string): PageNode => ({ type: "paragraph", content: [text(value)] });

/** A page of `count` top-level blocks: mostly paragraphs, with headings, lists, code, quotes and callouts. */
function buildPage(count: number, edit: number): PageNode {
  const content: PageNode[] = [{ type: "tableOfContents" }];
  for (let n = 0; n < count; n += 1) {
    const words = n % 97 === edit ? `${sentence(n, 16)} revisado` : sentence(n, 17);
    if (n % 50 === 0) content.push({ type: "heading", attrs: { level: 2 }, content: [text(`Seção ${n / 50}`)] });
    else if (n % 10 === 3) content.push({ type: "bulletList", content: [{ type: "listItem", content: [paragraph(words)] }] });
    else if (n % 25 === 7) content.push({ type: "codeBlock", attrs: { language: "js" }, content: [text(`passo${n}(valor)`)] });
    else if (n % 25 === 11) content.push({ type: "blockquote", content: [paragraph(words)] });
    else if (n % 40 === 13) content.push({ type: "callout", attrs: { tone: "info", emoji: "💡" }, content: [paragraph(words)] });
    else content.push({ type: "paragraph", content: [text(words.slice(0, 30), [{ type: "bold" }]), text(words.slice(30))] });
  }
  return { type: "doc", content };
}

function stats(samples: number[]): Stats {
  const sorted = [...samples].sort((a, b) => a - b);
  return {
    median: sorted[Math.floor(sorted.length / 2)]!,
    p95: sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * 0.95) - 1)]!,
  };
}

function time(runs: number, work: () => void): Stats {
  work();
  const samples: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    work();
    samples.push(performance.now() - start);
  }
  return stats(samples);
}

export function runFilesWorkload(blocks: number, runs: number): FilesFigures {
  const before = buildPage(blocks, 1);
  const after = buildPage(blocks, 2);
  const html = renderStandaloneHtml("Relatório", after, [], new Map());
  const fileText = portableFileText(buildPortablePageFile("Relatório", after, 1));
  const oldText = htmlToText(renderStandaloneHtml("Relatório", before, [], new Map()));
  const newText = htmlToText(html);
  // The largest comparison the table still takes: equal token counts just under the limit.
  const side = Math.floor(Math.sqrt(DIFF_TABLE_LIMIT)) - 1;
  const tokens = newText.match(/\s+|\S+/g) ?? [];
  const limitOld = tokens.slice(0, side).join("");
  const limitNew = tokens
    .slice(0, side)
    .map((token, at) => (at % 31 === 0 && token.trim() !== "" ? `${token}x` : token))
    .join("");
  return {
    blocks,
    htmlBytes: new TextEncoder().encode(html).length,
    fileBytes: new TextEncoder().encode(fileText).length,
    standaloneHtml: time(runs, () => renderStandaloneHtml("Relatório", after, [], new Map())),
    portableWrite: time(runs, () => portableFileText(buildPortablePageFile("Relatório", after, 1))),
    portableRead: time(runs, () => parsePortablePageFile(fileText)),
    diffWholePage: time(runs, () => diffWords(oldText, newText)),
    diffAtTableLimit: time(Math.max(3, Math.floor(runs / 4)), () => diffWords(limitOld, limitNew)),
  };
}
