// Signed self-update of the real program: a copy of it asks the development
// service's feed, refuses a package whose signature does not match, installs a
// signed one over itself, and restarts into it.
import { execFileSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDevService, type DevService } from "../../devservice/src/server.js";
import { startDesktopSession, type DesktopSession } from "../src/desktop-session.js";
import { waitFor } from "../src/processes.js";
import { programBinary } from "../src/program.js";
import { ProgramDriver } from "../src/webdriver.js";

const NOTES = "Correções e melhorias.";

// A key pair made for this run only; the secret half never leaves the temporary folder.
function makeKeyPair(folder: string): { publicKey: string; sign: (file: string, legacy: boolean) => string } {
  mkdirSync(folder, { recursive: true });
  const pub = join(folder, "update.pub");
  const sec = join(folder, "update.key");
  execFileSync("minisign", ["-G", "-W", "-p", pub, "-s", sec], { stdio: "ignore" });
  return {
    publicKey: readFileSync(pub).toString("base64"),
    sign: (file, legacy) => {
      const signature = `${file}.minisig`;
      execFileSync("minisign", ["-S", "-s", sec, "-m", file, "-x", signature, ...(legacy ? ["-l"] : [])], { stdio: "ignore" });
      return readFileSync(signature).toString("base64");
    },
  };
}

describe("self-update", () => {
  let desktop: DesktopSession;
  let service: DevService;
  let driver: ProgramDriver | undefined;

  beforeAll(async () => {
    desktop = await startDesktopSession({ secretService: false });
    service = await startDevService({ port: 0 });
  });

  afterAll(async () => {
    await driver?.quit();
    await service?.close();
    await desktop?.stop();
  });

  const packageUrl = () => `${service.origin}/api/public/desktop/packages/vindra-0.16.0`;
  const putPackage = async (file: string) => {
    const put = await fetch(`${service.origin}/__test/updates/packages/vindra-0.16.0`, {
      method: "PUT",
      body: readFileSync(file),
    });
    expect(put.status).toBe(200);
  };
  const publishRelease = async (signature: string) => {
    const url = packageUrl();
    const answer = await fetch(`${service.origin}/__test/updates/release`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({
        version: "0.16.0",
        notes: NOTES,
        pub_date: "2025-04-02T12:00:00Z",
        platforms: { "linux-x86_64": { url, signature }, "linux-aarch64": { url, signature } },
      }),
    });
    expect(answer.status).toBe(200);
  };
  const launch = (program: string, publicKey: string) =>
    ProgramDriver.launch(program, [], {
      ...desktop.env,
      VINDRA_UPDATER_PUBKEY: publicKey,
      VINDRA_UPDATER_ENDPOINT: `${service.origin}/api/public/desktop/{{target}}/updater.json`,
    });
  const callUpdater = (on: ProgramDriver, call: string) =>
    on
      .executeAsync<string>(
        `const done = arguments[arguments.length - 1];
         window.__VINDRA__.updater[arguments[0]]()
           .then((value) => done(JSON.stringify({ ok: true, value })), (error) => done(JSON.stringify({ ok: false, error })));`,
        [call],
      )
      .then((text) => JSON.parse(text) as { ok: boolean; value?: unknown; error?: unknown });
  // A copy of the program in a folder of its own, which an update may replace.
  const programCopy = (name: string) => {
    const appFolder = join(desktop.root, name);
    mkdirSync(appFolder);
    const program = join(appFolder, "vindra");
    copyFileSync(programBinary(), program);
    chmodSync(program, 0o755);
    return { appFolder, program };
  };

  it("offers, refuses a foreign package, installs a signed one and restarts into it", async () => {
    const { appFolder, program } = programCopy("app");

    const marker = join(desktop.root, "restarted-with");
    const release = join(desktop.root, "vindra-0.16.0");
    // Written aside and moved into place, so the marker is never seen half written.
    writeFileSync(release, `#!/bin/sh\nprintf '%s\\n' "$@" > '${marker}.part' && mv '${marker}.part' '${marker}'\n`);
    const trusted = makeKeyPair(join(desktop.root, "trusted"));
    const stranger = makeKeyPair(join(desktop.root, "stranger"));

    await putPackage(release);
    const publish = (signature: string) => publishRelease(signature);

    driver = await launch(program, trusted.publicKey);
    const updater = (call: string) => callUpdater(driver!, call);

    expect(await updater("check")).toEqual({ ok: true, value: null });

    await publish(stranger.sign(release, false));
    const offered = { version: "0.16.0", currentVersion: "0.15.0", notes: NOTES, pubDate: "2025-04-02T12:00:00Z" };
    expect(await updater("check")).toEqual({ ok: true, value: offered });
    const refused = await updater("downloadAndInstall");
    expect(refused.ok).toBe(false);
    expect(String(refused.error)).toMatch(/^A atualização foi assinada com outra chave/);
    expect(readdirSync(appFolder)).toEqual(["vindra"]);
    expect(statSync(program).size).toBe(statSync(programBinary()).size);

    await publish(trusted.sign(release, false));
    expect(await updater("downloadAndInstall")).toEqual({ ok: true, value: offered });
    expect(readFileSync(program, "utf8")).toBe(readFileSync(release, "utf8"));
    expect(statSync(program).mode & 0o777).toBe(0o755);

    // The restart replaces the process, so the driver may lose this call's answer.
    await driver.execute("window.__VINDRA__.restart(); return null;").catch(() => undefined);
    const args = await waitFor("the restarted release", () => (existsSync(marker) ? readFileSync(marker, "utf8") : undefined));
    expect(args.split("\n")).toContain("--automation");
  });

  it("removes a kept download when ended by SIGTERM, and one a killed run left behind at start", async () => {
    const { appFolder, program } = programCopy("app-terminated");
    writeFileSync(join(appFolder, ".vindra.update-Ab12Cd"), "half a package");
    const release = join(desktop.root, "vindra-0.16.0-terminated");
    writeFileSync(release, "#!/bin/sh\n");
    const trusted = makeKeyPair(join(desktop.root, "trusted-terminated"));
    await putPackage(release);
    await publishRelease(trusted.sign(release, false));

    const running = await launch(program, trusted.publicKey);
    try {
      expect(readdirSync(appFolder)).toEqual(["vindra"]);
      expect((await callUpdater(running, "download")).ok).toBe(true);
      expect(readdirSync(appFolder)).toHaveLength(2);

      const pid = running.programPid(program);
      process.kill(pid, "SIGTERM");
      await waitFor("the program to end", () => (existsSync(`/proc/${pid}`) ? undefined : true));
      expect(readdirSync(appFolder)).toEqual(["vindra"]);
    } finally {
      await running.quit();
    }
  });
});
