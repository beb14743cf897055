// A private desktop for one test: an X display with a window manager, a
// D-Bus session with a real Secret Service, and fresh home directories.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createConnection } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { removeHome, run, startProcess, stopProcess, waitFor } from "./processes.js";

export interface DesktopSession {
  env: NodeJS.ProcessEnv;
  root: string;
  stop: () => Promise<void>;
}

/** Whether a server listens on the socket file at `path`. */
function listensAt(path: string): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = createConnection({ path });
    socket.once("connect", () => (socket.destroy(), resolve(true)));
    socket.once("error", () => resolve(false));
  });
}

/** The process id written in a server's lock file, if there is one. */
function lockHolder(display: number): number | undefined {
  try {
    return Number(readFileSync(`/tmp/.X${display}-lock`, "utf8").trim());
  } catch {
    return undefined;
  }
}

async function startXvfbOn(display: number): Promise<ChildProcess> {
  const child = spawn("Xvfb", [`:${display}`, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe"],
  });
  // Read to the end, so the server never blocks on a full pipe; its last words explain an early exit.
  let errors = "";
  child.stderr?.on("data", (chunk: Buffer) => (errors = (errors + chunk.toString()).slice(-2_000)));
  let exited: string | undefined;
  child.once("exit", (code) => (exited = `Xvfb :${display} exited with ${String(code)}: ${errors.trim()}`));
  // Ready once the number's lock names this server and its socket answers: a socket alone may be the
  // server that holds the number, while this one is on its way out.
  try {
    await waitFor(`Xvfb on :${display}`, async () => {
      if (exited !== undefined) throw new Error(exited);
      return lockHolder(display) === child.pid && (await listensAt(`/tmp/.X11-unix/X${display}`)) ? true : undefined;
    });
  } catch (error) {
    await stopProcess(child);
    throw error;
  }
  return child;
}

const DISPLAYS = { first: 100, count: 4_000 };
const DISPLAY_ATTEMPTS = 50;

// Each desktop takes a display number of its own on the whole machine. Left to pick one itself, a server
// takes the first number whose sockets it can create, and takes no lock: servers in separate network
// namespaces (one per test file) then all take :0, each replacing the others' socket file, and a client
// can reach another test's server. Named, a server holds the machine-wide lock file of its number and
// leaves without touching a number another server holds, so the next number is tried.
async function startXvfb(): Promise<{ child: ChildProcess; display: string }> {
  const refusals: string[] = [];
  for (let attempt = 0; attempt < DISPLAY_ATTEMPTS; attempt++) {
    try {
      const display = DISPLAYS.first + ((process.pid + attempt) % DISPLAYS.count);
      return { child: await startXvfbOn(display), display: `:${display}` };
    } catch (error) {
      refusals.push(error instanceof Error ? error.message : String(error));
    }
  }
  throw new Error(`no display of its own for Xvfb: ${refusals.slice(-3).join(" | ")}`);
}

async function startBus(env: NodeJS.ProcessEnv): Promise<{ child: ChildProcess; address: string }> {
  const bus = startProcess("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env });
  const address = await waitFor("the session bus", () => bus.output().split("\n")[0]?.trim() || undefined);
  return { child: bus.child, address };
}

/** Whether a process owns the name on the session bus; undefined when the bus did not answer. */
export async function nameHasOwner(env: NodeJS.ProcessEnv, name: string): Promise<boolean | undefined> {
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
  if (answer.stdout.includes("boolean true")) return true;
  return answer.stdout.includes("boolean false") ? false : undefined;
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
