import { inflateRawSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";
import { crc32 } from "../src/workspace/zip.js";
import { control } from "./helpers.js";
import { ANA, api, errorCode, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

/** The entries of a ZIP archive read through its central directory, each checked against its CRC. */
function unzip(archive: Buffer): Map<string, Buffer> {
  const end = archive.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = archive.readUInt16LE(end + 10);
  let at = archive.readUInt32LE(end + 16);
  const entries = new Map<string, Buffer>();
  for (let index = 0; index < count; index += 1) {
    const crc = archive.readUInt32LE(at + 16);
    const packedSize = archive.readUInt32LE(at + 20);
    const nameLength = archive.readUInt16LE(at + 28);
    const extra = archive.readUInt16LE(at + 30) + archive.readUInt16LE(at + 32);
    const local = archive.readUInt32LE(at + 42);
    const name = archive.subarray(at + 46, at + 46 + nameLength).toString("utf8");
    const start = local + 30 + archive.readUInt16LE(local + 26) + archive.readUInt16LE(local + 28);
    const bytes = inflateRawSync(archive.subarray(start, start + packedSize));
    expect(crc32(bytes)).toBe(crc);
    entries.set(name, bytes);
    at += 46 + nameLength + extra;
  }
  return entries;
}

describe("account export and deletion", () => {
  it("exports the workspaces, memberships and reachable documents as JSON", async () => {
    const answer = await api<{ workspaces: { id: string }[]; documents: { id: string; content: unknown }[] }>(
      h,
      TOKENS.ana,
      "GET",
      "/account/export",
    );
    expect(answer.status).toBe(200);
    expect(answer.body.workspaces.map((w) => w.id).sort()).toEqual([SEED.product, SEED.personal, SEED.marketing].sort());
    const roadmap = answer.body.documents.find((d) => d.id === SEED.roadmap);
    expect(roadmap?.content).toMatchObject({ html: expect.stringContaining("<") });
    // The trashed documents stay out.
    expect(answer.body.documents.some((d) => d.id === SEED.recentlyTrashed)).toBe(false);
  });

  it("packs the export with the images and a manifest of the unreadable ones", async () => {
    const intent = await api<{ id: string }>(h, TOKENS.ana, "POST", `/workspaces/${SEED.product}/assets/intent`, {
      documentId: SEED.roadmap,
      mime: "image/png",
      size: 10,
    });
    expect(intent.status).toBeLessThan(300);
    const response = await fetch(`${h.base}/api/account/export/archive`, { headers: { authorization: `Bearer ${TOKENS.ana}` } });
    expect(response.headers.get("content-type")).toBe("application/zip");
    const entries = unzip(Buffer.from(await response.arrayBuffer()));
    const manifest = JSON.parse(entries.get("manifest.json")?.toString("utf8") ?? "{}") as {
      unreadableAssets: { id: string; reason: string }[];
    };
    expect(manifest.unreadableAssets).toContainEqual({ id: intent.body.id, reason: "pending" });
    const data = JSON.parse(entries.get("conta.json")?.toString("utf8") ?? "{}") as { account: { sub: string } };
    expect(data.account.sub).toBe(ANA);
  });

  it("removes personal workspaces, ends memberships and revokes grants", async () => {
    expect((await api(h, TOKENS.ana, "DELETE", "/account")).status).toBe(204);
    expect((await api<{ workspaces: unknown[] }>(h, TOKENS.ana, "GET", "/workspaces")).body.workspaces).toEqual([]);
    const members = await api<{ members: { userId: string; role: string }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${SEED.marketing}/members`,
    );
    expect(members.body.members.some((m) => m.userId === ANA)).toBe(false);
    // Ana owned the product workspace with others in it: it passes on instead of going.
    const product = await api<{ members: { userId: string; role: string }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${SEED.product}/members`,
    );
    expect(product.status).toBe(200);
    expect(product.body.members.some((m) => m.role === "owner")).toBe(true);
    expect(errorCode(await api(h, TOKENS.oliver, "GET", `/workspaces/${SEED.personal}`))).toBe("NOT_FOUND");
  });
});

describe("assistant connections", () => {
  it("makes a key shown once, approves it with targets, and revokes it", async () => {
    const created = await api<{ connection: { id: string; status: string }; apiKey: string }>(
      h,
      TOKENS.ana,
      "POST",
      "/mcp/connections/api-keys",
      { label: "  Meu aplicativo  " },
    );
    expect(created.status).toBe(201);
    expect(created.body.connection.status).toBe("pending");
    expect(created.body.apiKey).toMatch(/^vdk_/);
    const listed = await api<{ connections: Record<string, unknown>[] }>(h, TOKENS.ana, "GET", "/mcp/connections");
    expect(JSON.stringify(listed.body)).not.toContain(created.body.apiKey);
    expect(listed.body.connections[0]).toMatchObject({ clientName: "Meu aplicativo" });
    expect((await api(h, TOKENS.oliver, "GET", "/mcp/connections")).body).toEqual({ connections: [] });

    const id = created.body.connection.id;
    const foreign = await api(h, TOKENS.ana, "POST", `/mcp/connections/${id}/approve`, {
      permission: "propose",
      targets: [{ workspaceId: "00000000-0000-4000-8000-000000000000", documentId: null }],
    });
    expect(errorCode(foreign)).toBe("MCP_INVALID_TARGET");
    const approved = await api<{ status: string; scopes: string[]; targets: unknown[] }>(
      h,
      TOKENS.ana,
      "POST",
      `/mcp/connections/${id}/approve`,
      {
        permission: "propose",
        targets: [
          { workspaceId: SEED.product, documentId: null },
          { workspaceId: SEED.marketing, documentId: SEED.campaign },
        ],
      },
    );
    expect(approved.body).toMatchObject({ status: "active", scopes: ["vindra:mcp:read", "vindra:mcp:propose"] });
    expect(errorCode(await api(h, TOKENS.oliver, "DELETE", `/mcp/connections/${id}`))).toBe("MCP_CONNECTION_NOT_FOUND");
    expect((await api(h, TOKENS.ana, "DELETE", `/mcp/connections/${id}`)).status).toBe(204);
    const after = await api<{ connections: { status: string; revokedAt: string | null }[] }>(
      h,
      TOKENS.ana,
      "GET",
      "/mcp/connections",
    );
    expect(after.body.connections[0]).toMatchObject({ status: "revoked", revokedAt: expect.any(String) });
  });
});

describe("assistant proposals", () => {
  async function proposal(body: Record<string, unknown>) {
    const answer = await control(h, "/api/mcp/proposals", { sub: ANA, workspaceId: SEED.product, ...body });
    return (await answer.json()) as { id: string; digest: string };
  }

  async function activeConnection() {
    const created = await api<{ connection: { id: string } }>(h, TOKENS.ana, "POST", "/mcp/connections/api-keys", {
      label: "Assistente",
    });
    const id = created.body.connection.id;
    await api(h, TOKENS.ana, "POST", `/mcp/connections/${id}/approve`, {
      permission: "propose",
      targets: [{ workspaceId: SEED.product }],
    });
    return id;
  }

  it("applies a document creation approved with its digest, and refuses another digest", async () => {
    const connectionId = await activeConnection();
    const filed = await proposal({
      connectionId,
      kind: "document",
      documentCommands: [
        {
          type: "create_document",
          documentId: "5b8f3d52-8f0c-4b8e-9a4e-1d2a3c4b5e6f",
          kind: "page",
          title: "Notas do assistente",
          parentId: null,
        },
      ],
    });
    const listed = await api<{ proposals: { id: string; canApply: boolean; status: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      "/mcp/proposals",
    );
    expect(listed.body.proposals).toEqual([expect.objectContaining({ id: filed.id, canApply: true, status: "pending" })]);
    const tampered = await api(h, TOKENS.ana, "POST", `/mcp/proposals/${filed.id}/decision`, {
      decision: "approve",
      digest: "outro",
    });
    expect(errorCode(tampered)).toBe("MCP_PROPOSAL_CONFLICT");
    const applied = await api<{ status: string; receipt: { documentId: string } }>(
      h,
      TOKENS.ana,
      "POST",
      `/mcp/proposals/${filed.id}/decision`,
      {
        decision: "approve",
        digest: filed.digest,
      },
    );
    expect(applied.body.status).toBe("applied");
    const listing = await api<{ documents: { id: string; title: string }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${SEED.product}/documents`,
    );
    expect(listing.body.documents.find((d) => d.id === applied.body.receipt.documentId)?.title).toBe("Notas do assistente");
    const again = await api(h, TOKENS.ana, "POST", `/mcp/proposals/${filed.id}/decision`, {
      decision: "reject",
      digest: filed.digest,
    });
    expect(errorCode(again)).toBe("MCP_PROPOSAL_STATE");
  });

  it("applies a proposal whole or not at all, with the ids it proposed, and only once", async () => {
    const connectionId = await activeConnection();
    const command = (documentId: string, title: string, parentId: string | null) => ({
      type: "create_document",
      documentId,
      kind: "page",
      title,
      parentId,
    });
    const [parent, child, grandchild] = [
      "5b8f3d52-8f0c-4b8e-9a4e-000000000001",
      "5b8f3d52-8f0c-4b8e-9a4e-000000000002",
      "5b8f3d52-8f0c-4b8e-9a4e-000000000003",
    ] as const;
    const decide = (filed: { id: string; digest: string }) =>
      api<{ status: string; receipt: { documentId: string } | null }>(
        h,
        TOKENS.ana,
        "POST",
        `/mcp/proposals/${filed.id}/decision`,
        {
          decision: "approve",
          digest: filed.digest,
        },
      );
    const titles = async () =>
      (
        await api<{ documents: { id: string; title: string; parentId: string | null }[] }>(
          h,
          TOKENS.ana,
          "GET",
          `/workspaces/${SEED.product}/documents`,
        )
      ).body.documents;

    // The third command names a parent nobody has: nothing is created, however often it is approved.
    const broken = await proposal({
      connectionId,
      kind: "document",
      documentCommands: [
        command(parent, "Pai", null),
        command(child, "Filho", parent),
        command(grandchild, "Neto", "5b8f3d52-8f0c-4b8e-9a4e-0000000000ff"),
      ],
    });
    const before = (await titles()).length;
    for (let attempt = 0; attempt < 2; attempt += 1) expect(errorCode(await decide(broken))).toBe("INVALID_PARENT");
    expect(await titles()).toHaveLength(before);
    expect((await api<{ status: string }>(h, TOKENS.ana, "GET", `/mcp/proposals/${broken.id}`)).body.status).toBe("pending");

    // A child under its proposed parent: both created, with the proposed ids, and a second approval applies nothing.
    const filed = await proposal({
      connectionId,
      kind: "document",
      documentCommands: [command(parent, "Pai", null), command(child, "Filho", parent)],
    });
    const applied = await decide(filed);
    expect([applied.status, applied.body.status, applied.body.receipt?.documentId]).toEqual([200, "applied", parent]);
    expect(errorCode(await decide(filed))).toBe("MCP_PROPOSAL_STATE");
    const after = await titles();
    expect(after).toHaveLength(before + 2);
    expect(after.filter((d) => d.id === parent || d.id === child).map((d) => [d.title, d.parentId])).toEqual(
      expect.arrayContaining([
        ["Pai", null],
        ["Filho", parent],
      ]),
    );

    // The same ids proposed again are taken: new ones, the child still under the new parent.
    const again = await decide(
      await proposal({
        connectionId,
        kind: "document",
        documentCommands: [command(parent, "Outro pai", null), command(child, "Outro filho", parent)],
      }),
    );
    const newParent = again.body.receipt?.documentId;
    expect(newParent).not.toBe(parent);
    expect((await titles()).find((d) => d.title === "Outro filho")?.parentId).toBe(newParent);
  });

  it("says why an edit cannot be applied, expires on time, and still takes a rejection", async () => {
    const connectionId = await activeConnection();
    const edit = await proposal({ connectionId, kind: "page", documentId: SEED.roadmap, documentTitle: "Roteiro 2025" });
    const late = await proposal({ connectionId, kind: "page", documentId: SEED.roadmap, expiresInSeconds: -1 });
    const detail = await api<{ canApply: boolean; canReject: boolean; applyBlockedReason: string }>(
      h,
      TOKENS.ana,
      "GET",
      `/mcp/proposals/${edit.id}`,
    );
    expect(detail.body).toMatchObject({ canApply: false, canReject: true, applyBlockedReason: "disabled" });
    const expired = await api<{ status: string; applyBlockedReason: string | null }>(
      h,
      TOKENS.ana,
      "GET",
      `/mcp/proposals/${late.id}`,
    );
    expect(expired.body.status).toBe("expired");
    expect(
      errorCode(
        await api(h, TOKENS.ana, "POST", `/mcp/proposals/${late.id}/decision`, { decision: "reject", digest: late.digest }),
      ),
    ).toBe("MCP_PROPOSAL_EXPIRED");
    const rejected = await api<{ status: string }>(h, TOKENS.ana, "POST", `/mcp/proposals/${edit.id}/decision`, {
      decision: "reject",
      digest: edit.digest,
    });
    expect(rejected.body.status).toBe("rejected");
    expect(errorCode(await api(h, TOKENS.oliver, "GET", `/mcp/proposals/${edit.id}`))).toBe("MCP_PROPOSAL_NOT_FOUND");
    const other = await proposal({ connectionId, kind: "page", documentId: SEED.roadmap });
    expect((await api(h, TOKENS.ana, "DELETE", `/mcp/connections/${connectionId}`)).status).toBe(204);
    expect((await api<{ status: string }>(h, TOKENS.ana, "GET", `/mcp/proposals/${other.id}`)).body.status).toBe("expired");
  });
});
