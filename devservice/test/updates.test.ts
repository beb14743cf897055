import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { control, startService, type Harness } from "./helpers.js";

let h: Harness;
beforeAll(async () => {
  h = await startService();
});
afterAll(() => h.service.close());
beforeEach(async () => {
  await control(h, "/reset");
});

const feed = (target = "linux-x86_64") => fetch(`${h.base}/api/public/desktop/${target}/updater.json`);
const upload = (name: string, bytes: Uint8Array) =>
  fetch(`${h.base}/__test/updates/packages/${name}`, {
    method: "PUT",
    headers: { "content-type": "application/octet-stream" },
    body: bytes,
  });

describe("desktop update feed", () => {
  it("offers nothing until a release is published", async () => {
    const answer = await feed();
    expect(answer.status).toBe(204);
    expect(await answer.text()).toBe("");
  });

  it.each([
    {
      version: "0.16.0",
      notes: "Correções.",
      pub_date: "2025-04-02T12:00:00Z",
      platforms: { "linux-x86_64": { url: "http://127.0.0.1:5000/p", signature: "c2ln" } },
    },
    { version: "0.16.0-rc.1", url: "https://downloads.example/vindra", signature: "c2ln" },
  ])("serves the published release %#", async (release) => {
    expect((await control(h, "/updates/release", release)).status).toBe(200);
    const answer = await feed();
    expect(answer.status).toBe(200);
    expect(await answer.json()).toEqual({ notes: null, ...release });
  });

  it.each([
    [{ url: "https://x", signature: "s" }],
    [{ version: "0.16.0" }],
    [{ version: "0.16.0", url: "https://x" }],
    [{ version: "0.16.0", platforms: { "linux-x86_64": { url: "https://x" } } }],
    [{ version: "0.16.0", url: "https://x", signature: "s", extra: 1 }],
  ])("refuses the release %j", async (release) => {
    expect((await control(h, "/updates/release", release)).status).toBe(400);
    expect((await feed()).status).toBe(204);
  });

  it("serves uploaded packages byte for byte until reset", async () => {
    const bytes = new Uint8Array(70_000).map((_, i) => (i * 31) & 0xff);
    expect((await upload("vindra-0.16.0", bytes)).status).toBe(200);
    const answer = await fetch(`${h.base}/api/public/desktop/packages/vindra-0.16.0`);
    expect(answer.status).toBe(200);
    expect(answer.headers.get("content-type")).toBe("application/octet-stream");
    expect(new Uint8Array(await answer.arrayBuffer())).toEqual(bytes);

    expect((await fetch(`${h.base}/api/public/desktop/packages/other`)).status).toBe(404);
    await control(h, "/reset");
    expect((await fetch(`${h.base}/api/public/desktop/packages/vindra-0.16.0`)).status).toBe(404);
  });
});
