// Start-up and memory figures of the real program beside a bare WebKitGTK
// window loading the same index.html from a custom scheme, and the asset
// serving benchmark, printed as plain lines.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startDevService, type DevService } from "../devservice/src/server.js";
import { SEEDED_USERS } from "../devservice/src/users.js";
import { SEED } from "../devservice/src/workspace/seed.js";
import { descendants, removeHome, stopProcess, waitFor } from "../e2e/src/processes.js";

// `--memory` runs the memory figures alone, `--restored` the restored start-up alone, `--signed-out` the
// signed-out start-up alone.
const args = process.argv.slice(2);
const memoryOnly = args.includes("--memory");
const restoredOnly = args.includes("--restored");
const signedOutOnly = args.includes("--signed-out");
const buildDir = resolve(args.find((arg) => !arg.startsWith("--")) ?? "build/shell");
const program = join(buildDir, "vindra");
const bare = join(buildDir, "vindra_bare_webview");
const dist = resolve("web/dist");
const APP_ID = "app.vindra.desktop";
const startupRuns = 10;
const memoryRuns = 3;
// Time given to a process tree to settle before its memory is read.
const SETTLE_MS = 5000;
const STICKY_NOTES = 5;
// Where the program is built to find the workspace service and its identity provider.
const SERVICE_PORT = 5000;
const ISSUER = `http://127.0.0.1:${SERVICE_PORT}/oidc`;
const RESOURCE = `http://127.0.0.1:${SERVICE_PORT}`;
const CLIENT_ID = "kelbor-vindra-web";

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

function freshHome(): NodeJS.ProcessEnv {
  const home = mkdtempSync(join(tmpdir(), "vindra-bench-"));
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: join(home, "config"),
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
  };
}

// A started process and the moments (ms after exec) its markers appeared on standard error.
class Launched {
  readonly child: ChildProcess;
  private readonly started = process.hrtime.bigint();
  private readonly seen = new Map<string, number>();
  private text = "";

  constructor(
    command: string,
    args: string[],
    readonly env: NodeJS.ProcessEnv,
  ) {
    this.child = spawn(command, args, { env, stdio: ["ignore", "ignore", "pipe"] });
    this.child.stderr!.on("data", (chunk: Buffer) => {
      const now = Number(process.hrtime.bigint() - this.started) / 1e6;
      this.text += chunk.toString();
      for (const line of this.text.split("\n")) if (!this.seen.has(line)) this.seen.set(line, now);
    });
  }

  async marker(name: string, timeoutMs = 60_000): Promise<number> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const at = this.seen.get(name);
      if (at !== undefined) return at;
      if (this.child.exitCode !== null || this.child.signalCode !== null) throw new Error(`ended before "${name}": ${this.text}`);
      if (Date.now() > deadline) throw new Error(`no "${name}" within ${timeoutMs} ms: ${this.text}`);
      await sleep(2);
    }
  }

  // Ends the process, keeping its home.
  async end(): Promise<void> {
    await stopProcess(this.child);
  }

  // Ends the process and removes its home.
  async stop(): Promise<void> {
    await this.end();
    await removeHome(String(this.env.HOME));
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

interface TreeMemory {
  rss: number;
  pss: number;
  webProcesses: number;
}

// Resident and proportional (shared pages split between sharers) size of a
// process and all its descendants, in KiB, and how many web content processes it holds.
function treeMemory(pid: number): TreeMemory {
  const total: TreeMemory = { rss: 0, pss: 0, webProcesses: 0 };
  for (const member of [{ pid, name: "" }, ...descendants(pid)]) {
    try {
      const status = readFileSync(`/proc/${member.pid}/status`, "utf8");
      const rollup = readFileSync(`/proc/${member.pid}/smaps_rollup`, "utf8");
      total.rss += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
      total.pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      total.webProcesses += member.name.startsWith("WebKitWebProces") ? 1 : 0;
    } catch {
      // The process ended while we looked.
    }
  }
  return total;
}

// The memory of a process tree once it has settled: read after SETTLE_MS, then every second until two
// readings in a row are within 1% of each other (at most 20 more seconds), since a page frees what its
// start-up left behind only some time after it.
async function settledMemory(pid: number): Promise<TreeMemory> {
  await sleep(SETTLE_MS);
  let last = treeMemory(pid);
  for (let tries = 0; tries < 20; tries++) {
    await sleep(1000);
    const now = treeMemory(pid);
    const steady = Math.abs(now.pss - last.pss) <= last.pss * 0.01;
    last = now;
    if (steady) break;
  }
  return last;
}

function showSearch(env: NodeJS.ProcessEnv): void {
  const pressed = spawnSync("xdotool", ["key", "ctrl+shift+space"], { env });
  if (pressed.status !== 0) throw new Error(`xdotool: ${String(pressed.stderr)}`);
}

// A home whose settings reopen `count` sticky notes at start, on pages of the seeded workspace "product".
function homeWithStickyNotes(count: number): NodeJS.ProcessEnv {
  const env = freshHome();
  const dir = join(String(env.XDG_DATA_HOME), APP_ID);
  mkdirSync(dir, { recursive: true });
  const pages = [SEED.roadmap, SEED.launch, SEED.retro, SEED.architecture, SEED.privateNotes, SEED.oldDraft];
  const notes = Array.from({ length: count }, (_, at) => ({
    workspaceId: SEED.product,
    documentId: pages[at % pages.length]!,
    pinned: false,
    open: true,
  }));
  writeFileSync(join(dir, "desktop-settings.json"), JSON.stringify({ stickyNotes: notes }, null, 2));
  return env;
}

const base64url = (bytes: Buffer) => bytes.toString("base64url");

// What the program meets at start: the development service on the port the program is built for, and a
// Secret Service on this session bus (a keyring of its own in a scratch home, started before any program so
// that none starts the desktop's own); once `signIn` has run, the Secret Service holds a refresh token from
// the provider's code flow, stored as the program stores its own. Each start of the program then refreshes
// the token and stores the new one there.
class BenchServices {
  private constructor(
    private readonly service: DevService,
    private readonly keyring: ChildProcess,
    private readonly keyringHome: string,
  ) {}

  static async start(): Promise<BenchServices> {
    const keyringHome = mkdtempSync(join(tmpdir(), "vindra-bench-keyring-"));
    const runtime = join(keyringHome, "runtime");
    mkdirSync(runtime, { mode: 0o700 });
    const env = { ...process.env, HOME: keyringHome, XDG_DATA_HOME: join(keyringHome, "data"), XDG_RUNTIME_DIR: runtime };
    const keyring = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
      env,
      stdio: ["pipe", "ignore", "ignore"],
    });
    keyring.stdin!.end("bench");
    await waitFor("the Secret Service", () => {
      const owner = spawnSync("dbus-send", [
        "--session",
        "--print-reply",
        "--dest=org.freedesktop.DBus",
        "/org/freedesktop/DBus",
        "org.freedesktop.DBus.NameHasOwner",
        "string:org.freedesktop.secrets",
      ]);
      return String(owner.stdout).includes("boolean true") ? true : undefined;
    });
    const service = await startDevService({ port: SERVICE_PORT, warn: () => undefined });
    return new BenchServices(service, keyring, keyringHome);
  }

  private async post(path: string, body: string, type: string): Promise<Response> {
    return fetch(`${this.service.origin}${path}`, { method: "POST", headers: { "Content-Type": type }, body });
  }

  // The authorization-code flow with the first seeded user approved at once, then the token stored.
  async signIn(): Promise<void> {
    await this.post("/__test/oidc/auto-approve", JSON.stringify({ sub: SEEDED_USERS[0]!.sub }), "application/json");
    const verifier = base64url(randomBytes(32));
    const redirectUri = "http://127.0.0.1:1/callback";
    const authorize = new URL(`${ISSUER}/authorize`);
    for (const [key, value] of Object.entries({
      response_type: "code",
      client_id: CLIENT_ID,
      redirect_uri: redirectUri,
      scope: "openid profile email offline_access kelbor:api",
      state: base64url(randomBytes(16)),
      code_challenge: base64url(createHash("sha256").update(verifier).digest()),
      code_challenge_method: "S256",
      resource: RESOURCE,
    })) {
      authorize.searchParams.set(key, value);
    }
    const approved = await fetch(authorize, { redirect: "manual" });
    const code = new URL(approved.headers.get("location") ?? "").searchParams.get("code");
    if (!code) throw new Error(`the provider gave no code: ${approved.status}`);
    const form = new URLSearchParams({
      grant_type: "authorization_code",
      code,
      redirect_uri: redirectUri,
      client_id: CLIENT_ID,
      code_verifier: verifier,
      resource: RESOURCE,
    });
    const answer = (await (await this.post("/oidc/token", form.toString(), "application/x-www-form-urlencoded")).json()) as {
      refresh_token?: string;
    };
    if (!answer.refresh_token) throw new Error("the provider gave no refresh token");
    const stored = spawnSync(
      "secret-tool",
      ["store", "--label=Vindra sign-in", "service", APP_ID, "account", "kelbor-refresh-token", "issuer", ISSUER],
      { input: answer.refresh_token },
    );
    if (stored.status !== 0) throw new Error(`secret-tool: ${String(stored.stderr)}`);
  }

  async close(): Promise<void> {
    await this.service.close();
    await stopProcess(this.keyring);
    rmSync(this.keyringHome, { recursive: true, force: true });
  }
}

async function startup(): Promise<void> {
  const load: number[] = [];
  const interactive: number[] = [];
  const baseline: number[] = [];
  for (let i = 0; i < startupRuns; i++) {
    // Interleaved, so both see the same machine.
    const yardstick = new Launched(bare, [dist], freshHome());
    baseline.push(await yardstick.marker("page-load-finished"));
    await yardstick.stop();
    const ours = new Launched(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" });
    load.push(await ours.marker("page-load-finished"));
    interactive.push(await ours.marker("sign-in-interactive"));
    await ours.stop();
  }
  const base = median(baseline);
  const line = (what: string, values: number[], target: number) =>
    console.log(
      `start-up, exec to ${what}: ${median(values).toFixed(0)} ms median of ${startupRuns} (bare WebKitGTK window loaded: ${base.toFixed(0)} ms); ratio ${(median(values) / base).toFixed(2)} (target ≤ ${target.toFixed(2)})`,
    );
  line("main page loaded", load, 1.1);
  line("sign-in screen interactive", interactive, 1.3);
}

// Start-up of a user who signed in before: the session restored from the Secret Service and the workspace
// list painted in the window. Both sides keep one home across their runs, as a person's does (their web caches); the first
// run of each warms them and is not counted. Discovery is asked for at every start.
async function restoredStartup(): Promise<void> {
  const drawn: number[] = [];
  const baseline: number[] = [];
  const bareEnv = freshHome();
  const ourEnv: NodeJS.ProcessEnv = { ...freshHome(), VINDRA_STARTUP_PROBE: "1" };
  try {
    for (let i = 0; i <= startupRuns; i++) {
      const yardstick = new Launched(bare, [dist], bareEnv);
      const loaded = await yardstick.marker("page-load-finished");
      await yardstick.end();
      const ours = new Launched(program, [], ourEnv);
      const listed = await ours.marker("workspace-list-drawn");
      await ours.end();
      if (i === 0) continue;
      baseline.push(loaded);
      drawn.push(listed);
    }
  } finally {
    await removeHome(String(bareEnv.HOME));
    await removeHome(String(ourEnv.HOME));
  }
  const base = median(baseline);
  console.log(
    `start-up, exec to the signed-in workspace list painted, session restored: ${median(drawn).toFixed(0)} ms median of ${startupRuns} (bare WebKitGTK window loaded: ${base.toFixed(0)} ms); ratio ${median(drawn.map((at, i) => at / baseline[i]!)).toFixed(2)} (target ≤ 1.50)`,
  );
}

type Scenario = "main" | "search" | "notes";

// What the engine itself spends on one more page in a shared web process: the bare window with STICKY_NOTES
// related windows on an empty page, less the bare window alone beside it, per page.
async function enginePageFloor(yardstick: Launched): Promise<number> {
  const withPages = new Launched(bare, [dist, ...Array<string>(STICKY_NOTES).fill("about:blank")], freshHome());
  try {
    await withPages.marker("extra-pages-loaded");
    const figures = await settledMemory(withPages.child.pid!);
    return (figures.pss - treeMemory(yardstick.child.pid!).pss) / STICKY_NOTES;
  } finally {
    await withPages.stop();
  }
}

// Each of the program's trees, signed in, is read beside the bare window, which stays open next to it the whole time,
// so both share the machine's state (pages of libraries shared with other programs count less towards
// the proportional size the more processes map them).
async function memory(): Promise<void> {
  const readings: Record<Scenario, { ours: TreeMemory; bare: TreeMemory }[]> = { main: [], search: [], notes: [] };
  const floors: number[] = [];
  for (let i = 0; i < memoryRuns; i++) {
    const yardstick = new Launched(bare, [dist], freshHome());
    await yardstick.marker("page-load-finished");
    const beside = async (scenario: Scenario, ours: Launched) => {
      const figures = await settledMemory(ours.child.pid!);
      readings[scenario].push({ ours: figures, bare: treeMemory(yardstick.child.pid!) });
    };

    const alone = new Launched(program, [], { ...freshHome(), VINDRA_STARTUP_PROBE: "1" });
    await alone.marker("workspace-list-drawn");
    await beside("main", alone);
    showSearch(alone.env);
    await beside("search", alone);
    await alone.stop();

    const notes = new Launched(program, [], { ...homeWithStickyNotes(STICKY_NOTES), VINDRA_STARTUP_PROBE: "1" });
    await notes.marker("workspace-list-drawn");
    showSearch(notes.env);
    await beside("notes", notes);
    await notes.stop();
    floors.push(await enginePageFloor(yardstick));
    await yardstick.stop();
  }
  const mib = (kib: number) => (kib / 1024).toFixed(1);
  const line = (what: string, scenario: Scenario, target?: number) => {
    const set = readings[scenario];
    const pss = median(set.map((r) => r.ours.pss));
    const rss = median(set.map((r) => r.ours.rss));
    const bareMedian = { pss: median(set.map((r) => r.bare.pss)), rss: median(set.map((r) => r.bare.rss)) };
    const pssRatio = median(set.map((r) => r.ours.pss / r.bare.pss));
    const rssRatio = median(set.map((r) => r.ours.rss / r.bare.rss));
    const web = Math.max(...set.map((r) => r.ours.webProcesses));
    const goal = target === undefined ? "" : ` (target ≤ ${target.toFixed(2)})`;
    console.log(
      `memory, ${what}: ${mib(pss)} MiB proportional beside the bare window's ${mib(bareMedian.pss)}, ratio ${pssRatio.toFixed(2)}${goal}; ` +
        `${mib(rss)} MiB resident beside ${mib(bareMedian.rss)}, ratio ${rssRatio.toFixed(2)}; ${web} web process${web === 1 ? "" : "es"} (medians of ${memoryRuns})`,
    );
  };
  // The bare window takes the program's own rule for drawing, so both draw alike.
  const renderNode = existsSync("/dev/dri") && readdirSync("/dev/dri").some((device) => device.startsWith("renderD"));
  if (!renderNode)
    console.log("memory: no GPU render node here, so the program and the bare window both draw on the CPU without compositing");
  line("main window alone", "main", 1.15);
  line("main + search window shown once", "search");
  line(`main + search + ${STICKY_NOTES} sticky notes`, "notes", 1.5);
  // What one more page costs in the shared web process: the difference of the medians.
  const pssOf = (scenario: Scenario) => median(readings[scenario].map((r) => r.ours.pss));
  const floor = median(floors);
  console.log(
    `memory, each sticky-note page: ${mib((pssOf("notes") - pssOf("search")) / STICKY_NOTES)} MiB proportional (goal ≤ 15); ` +
      `the engine's own extra page (an empty page in a related bare window): ${mib(floor)} MiB`,
  );
  // The same program read before and after the window shows, run by run: medians of separate runs would mix
  // the states that other programs starting or ending on the machine left the shared libraries in.
  const shown = readings.search.map((reading, run) => reading.ours.pss - readings.main[run]!.ours.pss);
  console.log(`memory, the search page once shown: ${mib(median(shown))} MiB proportional (runs: ${shown.map(mib).join(", ")})`);
}

async function main(): Promise<void> {
  const services = await BenchServices.start();
  try {
    if (!memoryOnly && !restoredOnly) await startup();
    if (signedOutOnly) return;
    await services.signIn();
    if (!memoryOnly) await restoredStartup();
    if (!restoredOnly) await memory();
  } finally {
    await services.close();
  }
  if (memoryOnly || restoredOnly || signedOutOnly) return;
  const assets = spawnSync(join(buildDir, "vindra_bench"), ["--benchmark_min_time=0.5"], { encoding: "utf8" });
  process.stdout.write(assets.stdout);
}

void main().catch((error: unknown) => {
  console.error(error);
  process.exitCode = 1;
});
