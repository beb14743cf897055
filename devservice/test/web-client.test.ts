import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDevService, type DevService } from "../src/server.js";

const START_SCRIPT = "document.documentElement.dataset.started = '1';";
const PAGE = `<!doctype html><html><head><script>${START_SCRIPT}</script><script type="module" src="/assets/app-1a2b.js"></script></head><body></body></html>`;
const SCRIPT = "console.log('app');";
const hash = (text: string) => `'sha256-${createHash("sha256").update(text).digest("base64")}'`;

/** A built client in miniature: the main page, a script, the logo and the build's own manifest. */
function builtClient(): string {
  const root = mkdtempSync(join(tmpdir(), "vindra-web-"));
  mkdirSync(join(root, "assets"));
  mkdirSync(join(root, "brand"));
  mkdirSync(join(root, ".vite"));
  writeFileSync(join(root, "index.html"), PAGE);
  writeFileSync(join(root, "sticky-note.html"), PAGE);
  writeFileSync(join(root, "assets", "app-1a2b.js"), SCRIPT);
  writeFileSync(join(root, "brand", "vindra logo.svg"), "<svg/>");
  writeFileSync(join(root, ".vite", "manifest.json"), "{}");
  return root;
}

let root: string;
let service: DevService;
beforeAll(async () => {
  root = builtClient();
  service = await startDevService({ port: 0, webClientRoot: root });
});
afterAll(async () => {
  await service.close();
  rmSync(root, { recursive: true, force: true });
});

describe("the built client's public pages at the service's origin", () => {
  it.each(["/p/abc123", "/termos", "/privacidade"])("answers %s with the main page under the program's policy", async (path) => {
    const answer = await fetch(`${service.origin}${path}`);
    expect(answer.status).toBe(200);
    expect(answer.headers.get("content-type")).toBe("text/html; charset=utf-8");
    expect(await answer.text()).toBe(PAGE);
    const policy = answer.headers.get("content-security-policy") ?? "";
    const directives = policy.split("; ").map((directive) => directive.split(" ")[0]);
    expect(directives).toEqual([
      "base-uri",
      "connect-src",
      "default-src",
      "font-src",
      "form-action",
      "img-src",
      "media-src",
      "object-src",
      "style-src",
      "style-src-attr",
      "worker-src",
      "script-src",
    ]);
    expect(policy).toContain(`script-src 'self' ${hash(SCRIPT)} ${hash(START_SCRIPT)}`);
    expect(policy).toContain(`connect-src 'self' ipc://localhost http://ipc.localhost ${service.origin}`);
  });

  it.each([
    ["/assets/app-1a2b.js", "text/javascript; charset=utf-8", SCRIPT],
    ["/brand/vindra%20logo.svg", "image/svg+xml", "<svg/>"],
  ])("serves %s as it is", async (path, type, body) => {
    const answer = await fetch(`${service.origin}${path}`);
    expect([answer.status, answer.headers.get("content-type"), await answer.text()]).toEqual([200, type, body]);
  });

  it.each(["/", "/index.html", "/sticky-note.html", "/w/ws/d/doc", "/.vite/manifest.json", "/p/abc/extra", "/assets/none.js"])(
    "leaves %s to the service, which knows no such resource",
    async (path) => {
      const answer = await fetch(`${service.origin}${path}`);
      expect(answer.status).toBe(404);
      expect(((await answer.json()) as { error: { code: string } }).error.code).toBe("NOT_FOUND");
    },
  );

  it("keeps the service's own resources", async () => {
    expect((await fetch(`${service.origin}/api/public/documents/abc123`)).status).toBe(404);
    expect(await (await fetch(`${service.origin}/healthz`)).text()).toBe("ok");
  });
});

it("refuses to start on a folder without a built client", async () => {
  const empty = mkdtempSync(join(tmpdir(), "vindra-web-"));
  try {
    await expect(startDevService({ port: 0, webClientRoot: empty })).rejects.toThrow(/no built web client/);
  } finally {
    rmSync(empty, { recursive: true, force: true });
  }
});
