// The desktop's own pointer and keyboard over the program's active window, as a person's move them through the X
// server.
import type { EngineView, Point } from "./engines.js";
import { startProcess, exitOf } from "./processes.js";
import { xdotool } from "./program.js";

/** Where a point of the page is on the screen. */
export type PageToScreen = (point: Point) => Point;

/**
 * Maps the page's coordinates to the screen's: where the page starts on the screen is read from a move into the
 * active window that the page sees. A move to where the pointer already is tells the page nothing; the window
 * opens centred on the screen, just where a new display puts the pointer, so the point inside is taken a pixel
 * aside when the two meet. Answers the mapping and the page point the pointer was left at.
 */
export async function pageOnScreen(env: NodeJS.ProcessEnv, view: EngineView): Promise<{ screen: PageToScreen; at: Point }> {
  const shell = await xdotool(env, ["getactivewindow", "getwindowgeometry", "--shell"]);
  const shellValue = (text: string, name: string) => Number(new RegExp(`^${name}=(-?\\d+)$`, "m").exec(text)?.[1]);
  const geometry = (name: string) => shellValue(shell, name);
  const location = await xdotool(env, ["getmouselocation", "--shell"]);
  const centre = {
    x: Math.round(geometry("X") + geometry("WIDTH") / 2),
    y: Math.round(geometry("Y") + geometry("HEIGHT") / 2),
  };
  const pointerThere = centre.x === shellValue(location, "X") && centre.y === shellValue(location, "Y");
  const inside = { x: centre.x + (pointerThere ? 1 : 0), y: centre.y };
  await view.evaluate(() => {
    delete document.documentElement.dataset.pointerSeen;
    addEventListener(
      "mousemove",
      (event) => (document.documentElement.dataset.pointerSeen = `${event.clientX},${event.clientY}`),
      {
        once: true,
      },
    );
  });
  await xdotool(env, ["mousemove", "--sync", String(inside.x), String(inside.y)]);
  const [seenX, seenY] = (await view.waitFor("the pointer seen by the page", () => document.documentElement.dataset.pointerSeen))
    .split(",")
    .map(Number) as [number, number];
  return {
    screen: (point) => ({ x: Math.round(point.x + inside.x - seenX), y: Math.round(point.y + inside.y - seenY) }),
    at: { x: seenX, y: seenY },
  };
}

/**
 * Pointer and key commands through one `xdotool` that runs each as it reads it, sent without waiting for the page
 * to take them: a process started for each event keeps no steady pace on a busy machine.
 */
export interface XdotoolStream {
  /** Sends one xdotool command line ("mousemove 10 20", "mousedown 1", "key BackSpace"). */
  send(command: string): void;
  /** Ends the stream once every command is run. */
  close(): Promise<void>;
}

export function xdotoolStream(env: NodeJS.ProcessEnv): XdotoolStream {
  const { child, output } = startProcess("xdotool", ["-"], { env, stdio: ["pipe", "pipe", "pipe"] });
  return {
    send: (command) => void child.stdin!.write(`${command}\n`),
    close: async () => {
      child.stdin!.end();
      const code = await exitOf(child);
      if (code !== 0) throw new Error(`xdotool: ${output()}`);
    },
  };
}
