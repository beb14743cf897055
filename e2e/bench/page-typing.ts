// Typing in the page editor as the benchmarks measure it: the caret put in the page's text or in the title
// field, then keys pressed at a person's pace, each timed from its event to the frame that shows it.
import type { EngineView } from "../src/engines.js";
import { pause } from "./engine-bench.js";

const KEYS = 200;

/** Puts the caret at the end of the middle paragraph of the page. */
export const intoEditor = () => {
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
export const intoTitle = () => document.querySelector<HTMLInputElement>("[data-title-field]")!.focus();

/** Types keys where `focus` puts the caret; each sample runs from the key's event to the frame after it. */
export async function keystrokes(view: EngineView, focus: () => void): Promise<number[]> {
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
