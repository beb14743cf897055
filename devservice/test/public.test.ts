import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";
import { api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const PNG = Buffer.from("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489", "hex");
const publication = (doc: string) => `/workspaces/${WS}/documents/${doc}/publication`;

async function publish(doc: string): Promise<string> {
  const answer = await api<{ publication: { token: string } }>(h, TOKENS.ana, "POST", publication(doc));
  expect(answer.status).toBe(200);
  return answer.body.publication.token;
}

const read = (token: string, rest = "") => api(h, null, "GET", `/public/documents/${encodeURIComponent(token)}${rest}`);

async function uploadedImage(documentId: string): Promise<string> {
  const checksumSha256 = createHash("sha256").update(PNG).digest("hex");
  const intent = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${WS}/assets/intent`, {
    mime: "image/png",
    size: PNG.length,
    checksumSha256,
    documentId,
  });
  const put = await fetch(`${h.base}/api/workspaces/${WS}/assets/${intent.body.id}/content`, {
    method: "PUT",
    headers: { authorization: `Bearer ${TOKENS.ana}`, "content-type": "image/png" },
    body: PNG,
  });
  expect(put.status).toBe(200);
  return intent.body.id;
}

describe("public documents", () => {
  it("answers a published page without a session: metadata and content, never cached", async () => {
    const token = await publish(SEED.roadmap);
    const document = await read(token);
    expect(document.status).toBe(200);
    expect(document.headers.get("cache-control")).toBe("no-store");
    expect(document.body).toMatchObject({ kind: "page", title: "Roteiro 2025", pageWidth: expect.any(String) });
    expect(Object.keys(document.body).sort()).toEqual(["icon", "kind", "pageWidth", "publishedAt", "title", "updatedAt"]);
    const page = await read(token, "/page");
    expect(page.status).toBe(200);
    expect(Object.keys(page.body).sort()).toEqual(["html", "json", "schemaVersion", "updatedAt"]);
    // A page is no board.
    expect((await read(token, "/board")).status).toBe(404);
  });

  it("reads a published board page by page, without who wrote it", async () => {
    const token = await publish(SEED.architecture);
    const first = await read(token, "/board?includeSnapshot=true&limit=500");
    expect(first.status).toBe(200);
    expect(first.body).toMatchObject({ engine: "vindra.board.scene", hasMore: false, snapshot: { throughSeq: 0 } });
    expect(first.body).not.toHaveProperty("documentId");
    expect(first.body.snapshot).not.toHaveProperty("createdBy");
    expect((await read(token, "/board?includeSnapshot=false&afterSeq=0&limit=500")).body).toMatchObject({ snapshot: null });
    expect((await read(token, "/page")).status).toBe(404);
  });

  it.each([
    { name: "an unknown token", act: async () => "no-such-token" },
    {
      name: "a withdrawn publication",
      act: async () => {
        const token = await publish(SEED.roadmap);
        expect((await read(token)).status).toBe(200);
        await api(h, TOKENS.ana, "DELETE", publication(SEED.roadmap));
        return token;
      },
    },
    {
      name: "a trashed document",
      act: async () => {
        const token = await publish(SEED.architecture);
        const path = `/workspaces/${WS}/documents/${SEED.architecture}`;
        const listed = await api<{ documents: Array<{ id: string; version: number }> }>(
          h,
          TOKENS.ana,
          "GET",
          `/workspaces/${WS}/documents`,
        );
        const { version } = listed.body.documents.find((document) => document.id === SEED.architecture)!;
        expect((await api(h, TOKENS.ana, "DELETE", `${path}?version=${version}`)).status).toBeLessThan(300);
        return token;
      },
    },
  ])("answers 404 for $name on every public path", async ({ act }) => {
    const token = await act();
    for (const rest of ["", "/page", "/board", "/assets/00000000-0000-4000-8000-000000000000"]) {
      const answer = await read(token, rest);
      expect(answer.status, rest).toBe(404);
    }
  });

  it("serves the document's own images only, and stops with the publication", async () => {
    const token = await publish(SEED.roadmap);
    const own = await uploadedImage(SEED.roadmap);
    const other = await uploadedImage(SEED.launch);
    const image = await fetch(`${h.base}/api/public/documents/${token}/assets/${own}`);
    expect(image.status).toBe(200);
    expect(image.headers.get("content-type")).toBe("image/png");
    expect(image.headers.get("cache-control")).toBe("no-store");
    expect(Buffer.from(await image.arrayBuffer())).toEqual(PNG);
    const elsewhere = await read(token, `/assets/${other}`);
    expect([elsewhere.status, errorCode(elsewhere)]).toEqual([404, "ASSET_NOT_FOUND"]);
    await api(h, TOKENS.ana, "DELETE", publication(SEED.roadmap));
    expect((await fetch(`${h.base}/api/public/documents/${token}/assets/${own}`)).status).toBe(404);
  });
});

describe("feedback", () => {
  it("keeps a signed-in person's feedback and refuses it without a session", async () => {
    const body = { kind: "bug", message: "O botão some.", path: "/w/x?y=1" };
    expect((await api(h, TOKENS.ana, "POST", "/feedback", body)).status).toBe(204);
    expect((await api(h, null, "POST", "/feedback", body)).status).toBe(401);
    expect((await api(h, TOKENS.ana, "POST", "/feedback", { ...body, message: "  " })).status).toBe(400);
  });
});
