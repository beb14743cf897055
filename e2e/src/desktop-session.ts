// A private desktop for one test: an X display with a window manager, a
// D-Bus session with a real Secret Service, and fresh home directories.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { removeHome, run, startProcess, stopProcess, waitFor } from "./processes.js";

export interface DesktopSession {
  env: NodeJS.ProcessEnv;
  root: string;
  stop: () => Promise<void>;
}

function startXvfbOnce(): Promise<{ child: ChildProcess; display: string }> {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  // Read to the end, so the server never blocks on a full pipe; its last words explain an early exit.
  let errors = "";
  child.stderr?.on("data", (chunk: Buffer) => (errors = (errors + chunk.toString()).slice(-2_000)));
  return new Promise((resolve, reject) => {
    let text = "";
    const fd3 = child.stdio[3];
    if (!fd3 || !("on" in fd3)) return reject(new Error("Xvfb gave no display pipe"));
    fd3.on("data", (chunk: Buffer) => {
      text += chunk.toString();
      if (text.includes("\n")) resolve({ child, display: `:${text.trim()}` });
    });
    child.on("exit", (code) => reject(new Error(`Xvfb exited with ${code}: ${errors.trim()}`)));
  });
}

// Servers started at the same moment elsewhere on the machine may race this one for a display number; the
// loser exits, and another attempt takes the next free number.
async function startXvfb(): Promise<{ child: ChildProcess; display: string }> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await startXvfbOnce();
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

async function startBus(env: NodeJS.ProcessEnv): Promise<{ child: ChildProcess; address: string }> {
  const bus = startProcess("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env });
  const address = await waitFor("the session bus", () => bus.output().split("\n")[0]?.trim() || undefined);
  return { child: bus.child, address };
}

async function nameHasOwner(env: NodeJS.ProcessEnv, name: string): Promise<boolean> {
  const answer = await run(
    "dbus-send",
    [
      "--session",
      "--print-reply",
      "--dest=org.freedesktop.DBus",
      "/org/freedesktop/DBus",
      "org.freedesktop.DBus.NameHasOwner",
      `string:${name}`,
    ],
    env,
  );
  return answer.stdout.includes("boolean true");
}

export async function startDesktopSession(options: { secretService?: boolean } = {}): Promise<DesktopSession> {
  const root = mkdtempSync(join(tmpdir(), "vindra-e2e-"));
  const home = join(root, "home");
  const dirs = {
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: join(root, "runtime"),
  };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  // WebDriver's two presses of a double click reach the web view one action apart, which on a busy machine
  // is longer than the toolkit's 400 ms: this desktop's user allows more, so a double click stays one.
  mkdirSync(join(dirs.XDG_CONFIG_HOME, "gtk-3.0"));
  writeFileSync(join(dirs.XDG_CONFIG_HOME, "gtk-3.0", "settings.ini"), "[Settings]\ngtk-double-click-time=1500\n");

  const children: ChildProcess[] = [];
  const xvfb = await startXvfb();
  children.push(xvfb.child);
  const env: NodeJS.ProcessEnv = { ...process.env, ...dirs, DISPLAY: xvfb.display, GDK_BACKEND: "x11", NO_AT_BRIDGE: "1" };
  delete env.WAYLAND_DISPLAY;

  const bus = await startBus(env);
  children.push(bus.child);
  env.DBUS_SESSION_BUS_ADDRESS = bus.address;

  let wm = startProcess("openbox", ["--sm-disable"], { env });
  children.push(wm.child);
  const wmEnded: string[] = [];
  await waitFor("the window manager", async () => {
    const answer = await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], env);
    if (answer.stdout.includes("window id")) return true;
    // A window manager that ended before it took the display (seen twice on a busy machine) is started again;
    // what it said goes into the error if it never takes it.
    if (wm.child.exitCode !== null || wm.child.signalCode !== null) {
      wmEnded.push(`${wm.child.exitCode ?? wm.child.signalCode}: ${wm.output().trim()}`);
      wm = startProcess("openbox", ["--sm-disable"], { env });
      children.push(wm.child);
    }
    return undefined;
  }).catch((error: unknown) => {
    throw new Error(
      `${error instanceof Error ? error.message : String(error)}${wmEnded.length ? `; it ended ${wmEnded.length} time(s): ${wmEnded.join(" | ")}` : ""}`,
    );
  });

  if (options.secretService !== false) {
    const keyring = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
      env,
      stdio: ["pipe", "ignore", "ignore"],
    });
    keyring.stdin.end("test");
    children.push(keyring);
    await waitFor("the Secret Service", async () => ((await nameHasOwner(env, "org.freedesktop.secrets")) ? true : undefined));
  }

  return {
    env,
    root,
    stop: async () => {
      for (const child of children.reverse()) await stopProcess(child);
      // A program's web views leave helpers that may still write their shader cache into HOME for a moment.
      await removeHome(home, root);
    },
  };
}
