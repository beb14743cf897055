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

export async function waitForWindow(title: string, env: NodeJS.ProcessEnv): Promise<string> {
  return waitFor(`a window titled ${title}`, async () => (await visibleWindows(title, env))[0], { intervalMs: 100 });
}

// Asks the window manager to close the window, as a user clicking its close button.
export async function closeWindow(title: string, env: NodeJS.ProcessEnv): Promise<void> {
  const answer = await run("wmctrl", ["-c", title, "-F"], env);
  if (answer.code !== 0) throw new Error(`wmctrl could not close ${title}: ${answer.stderr}`);
}
