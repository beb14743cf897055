// Typing in the page editor as the benchmarks measure it: the caret put in the page's text or in the title
// field, then keys pressed at a person's pace, each timed from its event to the frame that shows it.
import type { EngineView } from "../src/engines.js";
import { pause } from "./engine-bench.js";

const KEYS = 200;

/** Puts the caret at the end of a paragraph in the middle of the page, once it is scrolled into view and drawn. */
export const intoEditor = async () => {
  const editor = (document.querySelector<HTMLElement>("[data-collaborative] .vindra-editor") ??
    document.querySelector<HTMLElement>(".vindra-editor"))!;
  let scroller: HTMLElement | null = editor.parentElement;
  while (scroller && !(scroller.scrollHeight > scroller.clientHeight && /auto|scroll/.test(getComputedStyle(scroller).overflowY)))
    scroller = scroller.parentElement;
  const box = editor.getBoundingClientRect();
  (scroller ?? document.scrollingElement!).scrollTop += box.top + box.height / 2 - innerHeight / 2;
  let paragraph: Element | null = null;
  for (let frames = 0; frames < 600 && paragraph === null; frames += 1) {
    await new Promise((done) => requestAnimationFrame(done));
    const x = box.left + 40;
    for (let y = innerHeight / 2; y < innerHeight - 40 && paragraph === null; y += 20) {
      const block = document.elementFromPoint(x, y)?.closest(".vindra-editor > p");
      if (block?.lastChild?.nodeType === Node.TEXT_NODE) paragraph = block;
    }
  }
  if (paragraph === null) throw new Error("no paragraph drawn in the middle of the page");
  const text = paragraph.lastChild!;
  const range = document.createRange();
  range.setStart(text, (text.textContent ?? "").length);
  range.collapse(true);
  editor.focus();
  const selection = getSelection()!;
  selection.removeAllRanges();
  selection.addRange(range);
};

/** The title field: a plain input on the same page, the floor of what this measure can show. */
export const intoTitle = () => document.querySelector<HTMLInputElement>("[data-title-field]")!.focus();

export interface KeyRecord {
  /** The key event's time stamp and the frame that showed it, on the page's clock. */
  at: number[];
  shown: number[];
}

/** Records, for every key from now on, its event's time and the time of the frame after it. */
export const recordKeys = () => {
  const held = (window as unknown as { __keys?: KeyRecord }).__keys;
  if (held) {
    held.at.length = 0;
    held.shown.length = 0;
    return;
  }
  const record: KeyRecord = { at: [], shown: [] };
  (window as unknown as { __keys: KeyRecord }).__keys = record;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => record.shown.push(performance.now());
  window.addEventListener(
    "keydown",
    (event) => {
      record.at.push(event.timeStamp);
      // The frame that shows the key: its animation callback runs before paint, the message right after.
      requestAnimationFrame(() => channel.port2.postMessage(null));
    },
    true,
  );
};

export const recorded = (view: EngineView) => view.evaluate(() => (window as unknown as { __keys: KeyRecord }).__keys);

/** Types keys where `focus` puts the caret; each sample runs from the key's event to the frame after it. */
export async function keystrokes(view: EngineView, focus: () => void | Promise<void>, count = KEYS): Promise<number[]> {
  await view.evaluate(focus);
  await view.evaluate(recordKeys);
  await pause(300);
  for (let at = 0; at < count; at += 1) {
    await view.press(at % 10 === 9 ? "Space" : "KeyA");
    await pause(25);
  }
  await pause(200);
  const keys = await recorded(view);
  return keys.shown.map((shown, at) => shown - keys.at[at]!);
}
