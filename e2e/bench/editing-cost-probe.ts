// A bare contenteditable holding a long page in one of several shapes, to see what the engine's own editing cost
// at a caret grows with: every block drawn, empty stand-ins hidden from layout, stand-ins as boxes of their own,
// content-visibility, or only the drawn blocks and one spacer per run of far blocks.
const TEXT = "Um parágrafo de texto comum, com palavras suficientes para quebrar a linha às vezes. ";
const DRAWN = 40;

type Shape =
  | "every block"
  | "hidden stand-ins"
  | "hidden stand-ins, not editable"
  | "stand-in boxes, contain strict"
  | "content-visibility auto"
  | "spacers only"
  | "hidden stand-ins, caret block flow-root";

function paragraph(at: number): HTMLElement {
  const p = document.createElement("p");
  p.textContent = `${at}. ${TEXT}`;
  return p;
}

function spacer(height: number): HTMLElement {
  const box = document.createElement("div");
  box.style.height = `${height}px`;
  box.setAttribute("aria-hidden", "true");
  return box;
}

/** Builds the page and puts the caret at the end of its middle paragraph. */
function build(shape: Shape, count: number): HTMLElement {
  document.querySelector("#root")!.replaceChildren();
  const root = document.createElement("div");
  root.contentEditable = "true";
  root.style.cssText = "width: 720px; margin: 0 auto; outline: none; white-space: pre-wrap;";
  const middle = Math.floor(count / 2);
  const from = Math.max(0, middle - DRAWN / 2);
  const to = Math.min(count, from + DRAWN);
  const blocks: Node[] = [];
  const runStart = (at: number) => at === 0 || at === to;
  for (let at = 0; at < count; at += 1) {
    if ((at >= from && at < to) || shape === "every block") {
      blocks.push(paragraph(at));
      continue;
    }
    if (shape === "spacers only") {
      if (runStart(at)) blocks.push(spacer(30 * (at === 0 ? from : count - to)));
      continue;
    }
    if (shape === "content-visibility auto") {
      const p = paragraph(at);
      p.style.cssText = "content-visibility: auto; contain-intrinsic-size: auto 30px;";
      blocks.push(p);
      continue;
    }
    if (shape === "stand-in boxes, contain strict") {
      const box = spacer(30);
      box.style.contain = "strict";
      blocks.push(box);
      continue;
    }
    const box = spacer(runStart(at) ? 30 * (at === 0 ? from : count - to) : 0);
    if (!runStart(at)) box.style.display = "none";
    if (shape === "hidden stand-ins, not editable") box.contentEditable = "false";
    blocks.push(box);
  }
  root.append(...blocks);
  document.querySelector("#root")!.append(root);
  const caretBlock =
    root.querySelectorAll("p")[shape === "every block" || shape === "content-visibility auto" ? middle : middle - from]!;
  if (shape === "hidden stand-ins, caret block flow-root") (caretBlock as HTMLElement).style.display = "flow-root";
  caretBlock.scrollIntoView({ block: "center" });
  root.focus();
  const range = document.createRange();
  range.setStart(caretBlock.firstChild!, caretBlock.firstChild!.textContent!.length);
  getSelection()!.removeAllRanges();
  getSelection()!.addRange(range);
  return root;
}

const channel = new MessageChannel();
let shown: (() => void) | null = null;
channel.port1.onmessage = () => shown?.();
/** The frame after now: its animation callback runs before paint, the message right after. */
const nextFrame = () =>
  new Promise<void>((done) => {
    shown = done;
    requestAnimationFrame(() => channel.port2.postMessage(null));
  });

async function measure(shape: Shape, count: number, keys: number) {
  const root = build(shape, count);
  await nextFrame();
  await nextFrame();
  const typed: number[] = [];
  const selected: number[] = [];
  for (let key = 0; key < keys; key += 1) {
    const start = performance.now();
    document.execCommand("insertText", false, key % 10 === 9 ? " " : "a");
    await nextFrame();
    typed.push(performance.now() - start);
  }
  const caret = getSelection()!.getRangeAt(0).cloneRange();
  for (let key = 0; key < Math.ceil(keys / 2); key += 1) {
    const start = performance.now();
    getSelection()!.removeAllRanges();
    getSelection()!.addRange(caret);
    await nextFrame();
    selected.push(performance.now() - start);
  }
  const painted = root.querySelector("p")!.getBoundingClientRect().height > 0;
  return { typed, selected, children: root.childElementCount, painted };
}

(window as unknown as { __probe: unknown }).__probe = { measure };
document.title = "ready";
