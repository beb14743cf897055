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
  | "hidden stand-ins, caret block flow-root"
  | "stand-ins of no height"
  | "stand-ins of no height, not editable"
  | "one spacer per run, comments for the rest";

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
    if (shape === "one spacer per run, comments for the rest") {
      blocks.push(runStart(at) ? spacer(30 * (at === 0 ? from : count - to)) : document.createComment(""));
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
    // Laid out as empty boxes of no height, each its own context (their style stays computed), or left out of
    // layout altogether.
    if (shape.startsWith("stand-ins of no height")) box.style.contain = "strict";
    else if (!runStart(at)) box.style.display = "none";
    if (shape.endsWith("not editable")) box.contentEditable = "false";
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

let root: HTMLElement | null = null;

/** Builds the page in `shape` and answers how many children its editable root holds. */
async function setUp(shape: Shape, count: number): Promise<number> {
  root = build(shape, count);
  await nextFrame();
  await nextFrame();
  return root.childElementCount;
}

/** Inserts a character at the caret: the time to the frame that shows it. */
async function insert(character: string): Promise<number> {
  const start = performance.now();
  document.execCommand("insertText", false, character);
  await nextFrame();
  return performance.now() - start;
}

/** Sets the selection again where it is: the time to the frame after it. */
async function select(): Promise<number> {
  const caret = getSelection()!.getRangeAt(0).cloneRange();
  const start = performance.now();
  getSelection()!.removeAllRanges();
  getSelection()!.addRange(caret);
  await nextFrame();
  return performance.now() - start;
}

(window as unknown as { __probe: unknown }).__probe = { setUp, insert, select };
document.title = "ready";
