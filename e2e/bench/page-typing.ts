// Typing in the page editor as the benchmarks measure it: the caret put in the page's text or in the title
// field, then keys pressed as a person presses them (through the X server in WebKitGTK, as DevTools input in
// Chromium), sent at their pace whatever the page does. Every key is timed on the wall clock from the moment it
// was pressed (the page's clock and the machine's agree within a millisecond; a key's event time stamp from
// the X server does not) to the frame that shows it, and to the first frame after the editor's work for it.
import { availableParallelism } from "node:os";
import type { CDPSession } from "playwright-core";
import { chromiumPage, type EngineSite, type EngineView, type WebKitSite } from "../src/engines.js";
import { exitOf, startProcess } from "../src/processes.js";
import { pause } from "./engine-bench.js";

const KEYS = 200;
/** One key at a time: far enough apart that each is shown and worked before the next. */
const ONE_KEY_EVERY_MS = 80;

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

/**
 * The title field: a plain input on the same page, the floor of what this measure can show. Emptied first, as
 * a person would, so that no key meets the title's length limit and is refused unshown.
 */
export const intoTitle = () => {
  document.querySelector<HTMLInputElement>("[data-title-field]")!.focus();
  document.execCommand("selectAll");
  document.execCommand("delete");
};

export interface KeyRecord {
  /** Wall-clock times in ms: each key's keydown, the frame that showed it, the first frame after the editor's work. */
  at: number[];
  shown: number[];
  worked: number[];
}

/**
 * Records, for every key from now on, its arrival, the frame after it, and the frame after the first change
 * of the editor's document that holds it (in a plain field, where no editor works, the frame that shows it).
 */
export const recordKeys = () => {
  interface Recorder {
    record: KeyRecord;
    stopWatching(): void;
  }
  const page = window as unknown as { __keys?: Recorder };
  const wall = () => performance.timeOrigin + performance.now();
  // The frame after: its animation callback runs before paint, a message posted there right after.
  const afterFrame = (then: () => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        channel.port1.close();
        then();
      };
      channel.port2.postMessage(null);
    });
  page.__keys?.stopWatching();
  const record: KeyRecord = { at: [], shown: [], worked: [] };
  const editorElement = document.activeElement?.closest(".vindra-editor") as
    | (Element & {
        editor?: {
          on(e: "transaction", f: (p: { transaction: { docChanged: boolean } }) => void): void;
          off(e: "transaction", f: unknown): void;
        };
      })
    | null;
  const editor = editorElement?.editor ?? null;
  let workedUpTo = 0;
  const onKey = () => {
    const index = record.at.push(wall()) - 1;
    afterFrame(() => {
      record.shown[index] = wall();
      if (editor === null) record.worked[index] = record.shown[index]!;
    });
  };
  const onChange = ({ transaction }: { transaction: { docChanged: boolean } }) => {
    if (!transaction.docChanged) return;
    const keys = record.at.length;
    const from = workedUpTo;
    workedUpTo = keys;
    afterFrame(() => {
      const now = wall();
      for (let index = from; index < keys; index += 1) record.worked[index] = now;
    });
  };
  window.addEventListener("keydown", onKey, true);
  editor?.on("transaction", onChange);
  page.__keys = {
    record,
    stopWatching: () => {
      window.removeEventListener("keydown", onKey, true);
      editor?.off("transaction", onChange);
    },
  };
};

/** Keys the page has seen shown and worked, once there are `count` of each. */
const allKeys = (count: number) => {
  const record = (window as unknown as { __keys: { record: KeyRecord } }).__keys.record;
  const done = (times: number[]) => times.filter((time) => time !== undefined).length >= count;
  return record.at.length >= count && done(record.shown) && done(record.worked) ? record : null;
};

/** Presses keys without waiting for the page to take them; each press answers the wall-clock time it was sent. */
interface KeySender {
  press(key: string): number;
  close(): Promise<void>;
}

const wallNow = () => performance.timeOrigin + performance.now();

/**
 * Keys through the X server from one `xdotool` that runs each command as it reads it. A process started for
 * each key kept no steady pace on a busy machine (gaps of 40 to 250 ms between keys due every 100 ms, seen
 * by the X server), nor does `xdotool type --delay` (about 88 ms a key here); this one held 84 to 110 ms.
 */
function xKeys(site: WebKitSite): KeySender {
  const { child, output } = startProcess("xdotool", ["-"], { env: site.desktop.env, stdio: ["pipe", "pipe", "pipe"] });
  return {
    press: (key) => {
      const sent = wallNow();
      child.stdin!.write(`key ${key === " " ? "space" : key}\n`);
      return sent;
    },
    close: async () => {
      child.stdin!.end();
      const code = await exitOf(child);
      if (code !== 0) throw new Error(`xdotool: ${output()}`);
    },
  };
}

/** Keys as DevTools input, sent without waiting for the page's answer. */
function devtoolsKeys(devtools: CDPSession): KeySender {
  const sent: Promise<unknown>[] = [];
  return {
    press: (key) => {
      const code = key === " " ? "Space" : `Key${key.toUpperCase()}`;
      const base = { key, code, windowsVirtualKeyCode: key === " " ? 32 : key.toUpperCase().charCodeAt(0) };
      const at = wallNow();
      sent.push(
        devtools.send("Input.dispatchKeyEvent", { type: "keyDown", text: key, ...base }),
        devtools.send("Input.dispatchKeyEvent", { type: "keyUp", ...base }),
      );
      return at;
    },
    close: async () => {
      await Promise.all(sent);
      await devtools.detach();
    },
  };
}

async function keySender(site: EngineSite, view: EngineView): Promise<KeySender> {
  const page = chromiumPage(view);
  return page === undefined ? xKeys(site as WebKitSite) : devtoolsKeys(await page.context().newCDPSession(page));
}

/** From each key's press: to the frame that showed it, and to the first frame after the editor's work for it. */
export interface KeyTimes {
  shown: number[];
  worked: number[];
}

/**
 * Presses `keys` at one every `every` ms on the clock, whatever the page does, as a typist does, where `focus`
 * puts the caret; answers each key's times from its press, once every key is shown and worked.
 */
export async function typeAtPace(
  site: EngineSite,
  view: EngineView,
  focus: () => void | Promise<void>,
  keys: readonly string[],
  every: number,
): Promise<KeyTimes> {
  await view.evaluate(focus);
  await view.evaluate(recordKeys);
  await pause(300);
  const sender = await keySender(site, view);
  const sent: number[] = [];
  const started = performance.now();
  for (let at = 0; at < keys.length; at += 1) {
    await pause(Math.max(0, started + at * every - performance.now()));
    sent.push(sender.press(keys[at]!));
  }
  await sender.close();
  const record = await view.waitFor("every key shown and worked", allKeys, keys.length, 180_000);
  if (record.at.length !== keys.length) throw new Error(`${keys.length} keys pressed, ${record.at.length} arrived`);
  return {
    shown: record.shown.map((shown, index) => shown - sent[index]!),
    worked: record.worked.map((worked, index) => worked - sent[index]!),
  };
}

/** `count` keys as a person types them: words of letters with a space after every ninth. */
export const words = (count: number) => Array.from({ length: count }, (_, at) => (at % 10 === 9 ? " " : "a"));

/** One key at a time where `focus` puts the caret; each sample runs from the key's press. */
export const keystrokes = (site: EngineSite, view: EngineView, focus: () => void | Promise<void>, count = KEYS) =>
  typeAtPace(site, view, focus, words(count), ONE_KEY_EVERY_MS);

const BURST = "abcdefghijklmnopqrst";

/**
 * Bursts of 20 keys 30 ms apart where `focus` puts the caret, each once the one before is shown and worked;
 * each sample is the time from the last key's press to the frame that shows it (`shown`) and to the frame after
 * the editor's work (`worked`). Every burst must arrive whole and in order, in the page and in the editor.
 */
export async function bursts(
  site: EngineSite,
  view: EngineView,
  focus: () => void | Promise<void>,
  count: number,
): Promise<KeyTimes> {
  const last: KeyTimes = { shown: [], worked: [] };
  for (let round = 0; round < count; round += 1) {
    const times = await typeAtPace(site, view, focus, [...BURST], 30);
    last.shown.push(times.shown.at(-1)!);
    last.worked.push(times.worked.at(-1)!);
    const typed = await view.evaluate(() => {
      const field = document.activeElement;
      if (field instanceof HTMLInputElement) return { shown: field.value, held: field.value };
      const editor = (
        field?.closest(".vindra-editor") as unknown as {
          editor: { state: { selection: { $from: { parent: { textContent: string } } } } };
        }
      ).editor;
      return {
        shown: getSelection()?.anchorNode?.parentElement?.closest("p")?.textContent ?? "",
        held: editor.state.selection.$from.parent.textContent,
      };
    });
    if (!typed.shown.endsWith(BURST) || !typed.held.endsWith(BURST))
      throw new Error(`a burst lost or reordered keys: shown "…${typed.shown.slice(-25)}", held "…${typed.held.slice(-25)}"`);
  }
  return last;
}

/**
 * Runs `work` with one busy loop on every processor this process may use (the program, started from here,
 * runs on the same ones): the machine as busy as a person's often is.
 */
export async function underHog<T>(work: () => Promise<T>): Promise<T> {
  const hogs = Array.from({ length: availableParallelism() }, () => startProcess("sh", ["-c", "while :; do :; done"]).child);
  try {
    return await work();
  } finally {
    for (const hog of hogs) hog.kill("SIGKILL");
    await Promise.all(hogs.map((hog) => exitOf(hog)));
  }
}
