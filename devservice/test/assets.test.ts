import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";

import { api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const PNG = Buffer.from("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489", "hex");
const sha = (bytes: Buffer) => createHash("sha256").update(bytes).digest("hex");

const intent = (token: string, body: Record<string, unknown>) =>
  api<{ id: string; status: string; uploadUrl: string }>(h, token, "POST", `/workspaces/${WS}/assets/intent`, body);

const put = (token: string, id: string, bytes: Buffer, type = "image/png") =>
  fetch(`${h.base}/api/workspaces/${WS}/assets/${id}/content`, {
    method: "PUT",
    headers: { authorization: `Bearer ${token}`, "content-type": type },
    body: bytes,
  });

const get = (token: string, id: string, variant: "content" | "thumbnail" = "content") =>
  fetch(`${h.base}/api/workspaces/${WS}/assets/${id}/${variant}`, { headers: { authorization: `Bearer ${token}` } });

async function uploaded(documentId: string = SEED.roadmap): Promise<string> {
  const created = await intent(TOKENS.ana, { mime: "image/png", size: PNG.length, checksumSha256: sha(PNG), documentId });
  expect(created.status).toBe(201);
  expect((await put(TOKENS.ana, created.body.id, PNG)).status).toBe(200);
  return created.body.id;
}

describe("asset intent and upload", () => {
  it("takes the bytes of an intent once and serves them, full and as thumbnail, with their type", async () => {
    const created = await intent(TOKENS.ana, {
      mime: "image/png",
      size: PNG.length,
      checksumSha256: sha(PNG),
      documentId: SEED.roadmap,
    });
    expect(created.body).toMatchObject({ status: "pending", documentId: SEED.roadmap, mime: "image/png", size: PNG.length });
    expect((await get(TOKENS.ana, created.body.id)).status).toBe(404);
    const stored = await put(TOKENS.ana, created.body.id, PNG);
    expect(((await stored.json()) as { status: string }).status).toBe("ready");
    expect((await put(TOKENS.ana, created.body.id, PNG)).status).toBe(409);
    for (const variant of ["content", "thumbnail"] as const) {
      const answer = await get(TOKENS.oliver, created.body.id, variant);
      expect(answer.status).toBe(200);
      expect(answer.headers.get("content-type")).toBe("image/png");
      expect(answer.headers.get("x-content-type-options")).toBe("nosniff");
      expect(Buffer.from(await answer.arrayBuffer())).toEqual(PNG);
    }
  });

  it.each([
    ["a type outside the four images", { mime: "image/svg+xml", size: 10 }, 400],
    ["more than 10 MB", { mime: "image/png", size: 10 * 1024 * 1024 + 1 }, 413],
    ["a checksum that is not 64 hex digits", { mime: "image/png", size: 10, checksumSha256: "abc" }, 400],
    ["a size of zero", { mime: "image/png", size: 0 }, 400],
    ["an unknown member", { mime: "image/png", size: 10, extra: true }, 400],
  ])("refuses an intent with %s", async (_, body, status) => {
    expect((await intent(TOKENS.ana, body)).status).toBe(status);
  });

  it("refuses viewers and bytes that differ from the intent", async () => {
    expect((await intent(TOKENS.lucia, { mime: "image/png", size: PNG.length })).status).toBe(403);
    const created = await intent(TOKENS.ana, { mime: "image/png", size: PNG.length, checksumSha256: sha(Buffer.from("other")) });
    expect((await put(TOKENS.ana, created.body.id, PNG, "image/jpeg")).status).toBe(400);
    expect((await put(TOKENS.ana, created.body.id, PNG.subarray(1))).status).toBe(400);
    const wrong = await put(TOKENS.ana, created.body.id, PNG);
    expect(wrong.status).toBe(400);
    // Only the person who announced the asset sends its bytes.
    expect((await put(TOKENS.oliver, created.body.id, PNG)).status).toBe(404);
  });
});

describe("asset reading", () => {
  it("needs a session and sight of the asset's document", async () => {
    const open = await uploaded();
    expect((await get(TOKENS.lucia, open)).status).toBe(200);
    const hidden = await uploaded(SEED.privateNotes);
    expect((await get(TOKENS.ana, hidden)).status).toBe(200);
    expect((await get(TOKENS.oliver, hidden)).status).toBe(404);
    const anonymous = await fetch(`${h.base}/api/workspaces/${WS}/assets/${open}/content`);
    expect(anonymous.status).toBe(401);
  });

  it("answers ASSET_NOT_FOUND for an unknown id", async () => {
    const answer = await api(h, TOKENS.ana, "GET", `/workspaces/${WS}/assets/00000000-0000-4000-8000-000000000000/content`);
    expect(answer.status).toBe(404);
    expect(errorCode(answer)).toBe("ASSET_NOT_FOUND");
  });
});
