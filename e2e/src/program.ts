// The program under test, started directly (no automation), with helpers to
// find its windows on the test's display.
import type { ChildProcess } from "node:child_process";
import { run, startProcess, waitFor } from "./processes.js";

export function programBinary(): string {
  const binary = process.env.VINDRA_BINARY;
  if (!binary) throw new Error("VINDRA_BINARY must name the built program");
  return binary;
}

export function startProgram(args: string[], env: NodeJS.ProcessEnv): { child: ChildProcess; output: () => string } {
  return startProcess(programBinary(), args, { env });
}

/** Runs xdotool on the test's display, as a person's mouse and keyboard there; answers what it printed. */
export async function xdotool(env: NodeJS.ProcessEnv, args: string[]): Promise<string> {
  const answer = await run("xdotool", args, env);
  if (answer.code !== 0) throw new Error(`xdotool ${args.join(" ")}: ${answer.stderr}`);
  return answer.stdout;
}

// X window ids of visible windows whose title matches `pattern` exactly.
export async function visibleWindows(title: string, env: NodeJS.ProcessEnv): Promise<string[]> {
  const answer = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`], env);
  return answer.stdout.split("\n").filter(Boolean);
}

/** A top-level window the window manager shows, as the X server describes it. */
export interface ShownWindow {
  id: string;
  /** The process that owns it (_NET_WM_PID). */
  pid: number;
  title: string;
  /** Its _NET_WM_STATE atoms. */
  states: string[];
  width: number;
  height: number;
}

/** The windows the window manager lists and shows (a hidden window is withdrawn, so not among them). */
export async function shownWindows(env: NodeJS.ProcessEnv): Promise<ShownWindow[]> {
  const listed = await run("xprop", ["-root", "_NET_CLIENT_LIST"], env);
  const ids = (listed.stdout.split("#")[1] ?? "")
    .split(",")
    .map((id) => id.trim())
    .filter(Boolean);
  const windows = await Promise.all(
    ids.map(async (id): Promise<ShownWindow | undefined> => {
      const [info, owner, state, title] = await Promise.all([
        run("xwininfo", ["-id", id], env),
        run("xprop", ["-id", id, "_NET_WM_PID"], env),
        run("xprop", ["-id", id, "_NET_WM_STATE"], env),
        run("xdotool", ["getwindowname", id], env),
      ]);
      if (!info.stdout.includes("IsViewable")) return undefined;
      return {
        id,
        pid: Number(owner.stdout.split("=")[1]),
        title: title.stdout.trim(),
        states: (state.stdout.split("=")[1] ?? "")
          .split(",")
          .map((atom) => atom.trim())
          .filter(Boolean),
        width: Number(/Width: (\d+)/.exec(info.stdout)?.[1]),
        height: Number(/Height: (\d+)/.exec(info.stdout)?.[1]),
      };
    }),
  );
  return windows.filter((window) => window !== undefined);
}

/** The search window, if it is shown: the only window of the program kept out of the taskbar. */
export async function shownSearchWindow(env: NodeJS.ProcessEnv): Promise<ShownWindow | undefined> {
  return (await shownWindows(env)).find((window) => window.states.includes("_NET_WM_STATE_SKIP_TASKBAR"));
}

/** The X id of the window that has the focus, as the window manager says. */
export async function activeWindow(env: NodeJS.ProcessEnv): Promise<number> {
  return Number((await run("xprop", ["-root", "_NET_ACTIVE_WINDOW"], env)).stdout.split("#")[1]);
}

export async function waitForWindow(title: string, env: NodeJS.ProcessEnv): Promise<string> {
  return waitFor(`a window titled ${title}`, async () => (await visibleWindows(title, env))[0], { intervalMs: 100 });
}

// Asks the window manager to close the window, as a user clicking its close button.
export async function closeWindow(title: string, env: NodeJS.ProcessEnv): Promise<void> {
  const answer = await run("wmctrl", ["-c", title, "-F"], env);
  if (answer.code !== 0) throw new Error(`wmctrl could not close ${title}: ${answer.stderr}`);
}
