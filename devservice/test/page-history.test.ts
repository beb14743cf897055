import { describe, expect, it } from "vitest";
import { ROOM_LEFT_MS, ROOM_VERSION_MS } from "../src/workspace/page-history.js";
import { SEED } from "../src/workspace/index.js";
import { Peer } from "./collaboration-peer.js";
import { api, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const PAGE = SEED.retro;
const base = `/workspaces/${SEED.product}/documents/${PAGE}/page-content`;

interface Versions {
  currentRevision: number;
  versions: { id: string; revision: number }[];
}

const versions = async () => (await api<Versions>(h, TOKENS.ana, "GET", `${base}/versions`)).body;
const detail = async (id: string) => (await api<{ html: string }>(h, TOKENS.ana, "GET", `${base}/versions/${id}`)).body;

/** The readers' copy an editor of the shared room writes every few seconds. */
async function project(html: string, keepVersion?: boolean): Promise<void> {
  const payload = { format: "vindra.page.html", formatVersion: 1, documentId: PAGE, generation: 1, schemaVersion: 1, html };
  const answer = await api(h, TOKENS.oliver, "PUT", `${base}/projection`, { payload, ...(keepVersion ? { keepVersion } : {}) });
  expect(answer.status).toBe(200);
}

describe("versions of a page edited in its shared room", () => {
  it("keep a few minutes of work in one version, then start the next", async () => {
    const before = await versions();
    await project("<p>um</p>");
    await project("<p>um dois</p>");
    const first = await versions();
    expect(first.versions).toHaveLength(before.versions.length + 1);
    expect(first.currentRevision).toBe(before.currentRevision + 1);
    expect((await detail(first.versions[0]!.id)).html).toBe("<p>um dois</p>");

    h.advance(ROOM_VERSION_MS);
    await project("<p>um dois três</p>");
    const second = await versions();
    expect(second.versions).toHaveLength(first.versions.length + 1);
    expect((await detail(second.versions[1]!.id)).html).toBe("<p>um dois</p>");
    // The same content again is no new version, nor is what the editor adds to a page it opens.
    h.advance(ROOM_VERSION_MS);
    await project("<p>um dois três</p>");
    await project('<p data-block-id="b1">um dois três</p><p data-block-id="b2"></p>');
    expect((await versions()).versions).toHaveLength(second.versions.length);
  });

  it("close their version when the last person leaves the room", async () => {
    const oliver = await Peer.join(h, `/workspaces/${SEED.product}/documents/${PAGE}/collaboration-ticket`, TOKENS.oliver);
    await project("<p>na sala</p>");
    const during = (await versions()).versions.length;
    oliver.close();
    // Once the service has seen the room empty and the last copy had time to arrive, work starts a new version.
    let n = 0;
    await expect
      .poll(
        async () => {
          h.advance(ROOM_LEFT_MS / 8);
          await project(`<p>depois ${(n += 1)}</p>`);
          return (await versions()).versions.length;
        },
        { timeout: 10_000, interval: 10 },
      )
      .toBe(during + 1);
    // The closed version holds the room's last copy (those arriving until it closed went into it too).
    const [latest, earlier] = (await versions()).versions;
    expect((await detail(earlier!.id)).html).toMatch(/^<p>(na sala|depois \d+)<\/p>$/);
    expect((await detail(latest!.id)).html).toBe(`<p>depois ${n}</p>`);
  });

  it("keep the content before a whole page is replaced, so an import can be undone", async () => {
    await project("<p>antes da importação</p>");
    await project("<p>antes da importação, revisto</p>", true);
    await project("<p>importado</p>");
    const { currentRevision, versions: list } = await versions();
    expect((await detail(list[0]!.id)).html).toBe("<p>importado</p>");
    const kept = list[1]!;
    expect((await detail(kept.id)).html).toBe("<p>antes da importação, revisto</p>");

    const restored = await api<{ html: string; revision: number }>(h, TOKENS.ana, "POST", `${base}/versions/${kept.id}/restore`, {
      baseRevision: currentRevision,
    });
    expect(restored.body).toMatchObject({ html: "<p>antes da importação, revisto</p>", revision: currentRevision + 1 });
  });
});
