// The desktop stand-ins of the tests that drive the program's desktop side (desktop-integration-helper.py, run with the
// system's interpreter: it carries the GObject bindings the helper needs), and the tray host among them.
import { fileURLToPath } from "node:url";
import { run, startProcess, stopProcess, waitFor, type Started } from "./processes.js";

const PYTHON = "/usr/bin/python3";
const HELPER = fileURLToPath(new URL("../tests/desktop-integration-helper.py", import.meta.url));

export function helper(env: NodeJS.ProcessEnv, args: string[]): Started {
  return startProcess(PYTHON, [HELPER, ...args], { env });
}

export async function helperOutput(env: NodeJS.ProcessEnv, args: string[]): Promise<string> {
  const answer = await run(PYTHON, [HELPER, ...args], env);
  if (answer.code !== 0) throw new Error(`helper ${args.join(" ")}: ${answer.stderr}`);
  return answer.stdout.trim();
}

// A stand-in tray host: the program's icon registers with it.
export class TrayHostStandIn {
  private constructor(private readonly watcher: Started) {}

  static async start(env: NodeJS.ProcessEnv): Promise<TrayHostStandIn> {
    const watcher = helper(env, ["watcher"]);
    await waitFor("the StatusNotifierWatcher", () => (watcher.output().includes("watching") ? true : undefined));
    return new TrayHostStandIn(watcher);
  }

  // The bus name and object path of the n-th program whose icon registered
  // (an icon registers again when it changes).
  async item(index = 0): Promise<[string, string]> {
    return waitFor("a tray icon", () => {
      const items = new Map<string, string>();
      for (const line of this.watcher.output().split("\n")) {
        const [word, bus, path] = line.split(" ");
        if (word === "item" && bus && path && !items.has(bus)) items.set(bus, path);
      }
      return [...items.entries()][index];
    });
  }

  stop(): Promise<void> {
    return stopProcess(this.watcher.child);
  }
}
