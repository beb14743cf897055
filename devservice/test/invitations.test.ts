import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";
import { control } from "./helpers.js";
import { api, errorCode, LUCIA, OLIVER, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const DAY = 86_400_000;
const PRODUCT = SEED.product;
const MARKETING = SEED.marketing; // Oliver owner, Ana editor, Lucía outside
interface Invite {
  id: string;
  token: string;
  emailSent: boolean;
  expiresAt: string;
}
interface Summary {
  id: string;
  role: string;
  access: string;
}

const invite = async (body: Record<string, unknown> = { role: "editor" }) =>
  (await api<Invite>(h, TOKENS.ana, "POST", `/workspaces/${PRODUCT}/invites`, body)).body;
const acceptWorkspace = (token: string, who: string = TOKENS.lucia) => api(h, who, "POST", "/invites/accept", { token });
const listed = async (who: string) => (await api<{ workspaces: Summary[] }>(h, who, "GET", "/workspaces")).body.workspaces;

describe("workspace invitations", () => {
  it("keep the token out of every list and make the accepting person a member with the invited role", async () => {
    // Lucía is no member of Marketing; Oliver, its owner, invites her.
    const created = await api<Invite>(h, TOKENS.oliver, "POST", `/workspaces/${MARKETING}/invites`, {
      email: "lucia@vindra.test",
      role: "viewer",
    });
    expect(created.status).toBe(201);
    expect(created.body).toMatchObject({ email: "lucia@vindra.test", role: "viewer", emailSent: false, acceptedAt: null });
    expect(created.body.token.length).toBeGreaterThanOrEqual(16);
    expect(Date.parse(created.body.expiresAt) - Date.now()).toBeGreaterThan(7 * DAY - 60_000);
    const list = await api<{ invites: Record<string, unknown>[] }>(h, TOKENS.oliver, "GET", `/workspaces/${MARKETING}/invites`);
    expect(list.body.invites).toHaveLength(1);
    expect(list.body.invites[0]).not.toHaveProperty("token");
    expect(list.body.invites[0]).not.toHaveProperty("tokenDigest");

    const accepted = await acceptWorkspace(created.body.token);
    expect(accepted.body).toMatchObject({ id: MARKETING, role: "viewer", access: "member" });
    expect((await listed(TOKENS.lucia)).map((w) => w.id)).toContain(MARKETING);
  });

  it.each([
    {
      name: "a used one",
      prepare: async (token: string) => void (await acceptWorkspace(token)),
      status: 409,
      code: "INVITE_ALREADY_USED",
    },
    {
      name: "an expired one",
      prepare: async () => void (await control(h, "/clock", { now: new Date(Date.now() + 7 * DAY).toISOString() })),
      status: 410,
      code: "INVITE_EXPIRED",
    },
    {
      name: "a revoked one",
      prepare: async (_token: string, id: string) =>
        void (await api(h, TOKENS.ana, "DELETE", `/workspaces/${PRODUCT}/invites/${id}`)),
      status: 404,
      code: "INVITE_NOT_FOUND",
    },
    { name: "an unknown token", prepare: async () => undefined, token: "x".repeat(40), status: 404, code: "INVITE_NOT_FOUND" },
    { name: "a token too short", prepare: async () => undefined, token: "short", status: 400, code: "INVALID_INPUT" },
  ])("refuses $name", async ({ prepare, token, status, code }) => {
    const created = await invite();
    await prepare(created.token, created.id);
    const answer = await api(h, TOKENS.oliver, "POST", "/invites/accept", { token: token ?? created.token });
    expect([answer.status, errorCode(answer)]).toEqual([status, code]);
  });

  it("resending gives a new link and makes the old one unusable", async () => {
    const first = await invite({ email: "pessoa@vindra.test", role: "viewer" });
    const resent = await api<Invite & { email: string; role: string }>(
      h,
      TOKENS.ana,
      "POST",
      `/workspaces/${PRODUCT}/invites/${first.id}/resend`,
    );
    expect(resent.body).toMatchObject({ email: "pessoa@vindra.test", role: "viewer" });
    expect(resent.body.id).not.toBe(first.id);
    expect(errorCode(await acceptWorkspace(first.token, TOKENS.oliver))).toBe("INVITE_NOT_FOUND");
    expect((await api(h, TOKENS.ana, "POST", `/workspaces/${PRODUCT}/invites`, { role: "owner" })).status).toBe(400);
    // Only owners see and make invitations.
    expect((await api(h, TOKENS.oliver, "GET", `/workspaces/${PRODUCT}/invites`)).status).toBe(403);
  });
});

describe("document invitations, guests and grants", () => {
  it("makes someone outside the workspace a guest of the document and its subpages", async () => {
    // Oliver invites Lucía to his Marketing page "Campanha de lançamento", which gets a subpage first.
    const child = await api<{ id: string }>(h, TOKENS.oliver, "POST", `/workspaces/${MARKETING}/documents`, {
      kind: "page",
      title: "Anexo",
      parentId: SEED.campaign,
    });
    await api(h, TOKENS.oliver, "POST", `/workspaces/${MARKETING}/documents`, { kind: "page", title: "Outra" });
    const created = await api<Invite>(h, TOKENS.oliver, "POST", `/workspaces/${MARKETING}/documents/${SEED.campaign}/invites`, {
      permission: "edit",
    });
    expect(created.status).toBe(201);

    const accepted = await api<{ workspace: Summary; document: { id: string; permission: string } }>(
      h,
      TOKENS.lucia,
      "POST",
      "/invites/document/accept",
      { token: created.body.token },
    );
    expect(accepted.body.workspace).toMatchObject({ id: MARKETING, access: "guest", role: "viewer" });
    expect(accepted.body.document).toMatchObject({ id: SEED.campaign, permission: "edit" });
    expect((await listed(TOKENS.lucia)).find((w) => w.id === MARKETING)).toMatchObject({ access: "guest" });
    const seen = await api<{ documents: { id: string }[] }>(h, TOKENS.lucia, "GET", `/workspaces/${MARKETING}/documents`);
    expect(seen.body.documents.map((d) => d.id).sort()).toEqual([SEED.campaign, child.body.id].sort());
    expect((await api(h, TOKENS.lucia, "GET", `/workspaces/${MARKETING}/members`)).status).toBe(403);

    // The owner keeps the guest's grant when saving the access, and the history says who changed it.
    const access = await api<{ aclVersion: number; grants: { userId: string }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${MARKETING}/documents/${SEED.campaign}/access`,
    );
    expect(access.body.grants.map((g) => g.userId)).toEqual([LUCIA]);
    const saved = await api(h, TOKENS.oliver, "PUT", `/workspaces/${MARKETING}/documents/${SEED.campaign}/access`, {
      visibility: "workspace",
      grants: [{ userId: LUCIA, permission: "view" }],
      aclVersion: access.body.aclVersion,
    });
    expect(saved.status).toBe(200);
    const history = await api<{ events: { action: string; actorName: string }[] }>(
      h,
      TOKENS.oliver,
      "GET",
      `/workspaces/${MARKETING}/documents/${SEED.campaign}/acl-events`,
    );
    expect(history.body.events[0]).toMatchObject({ action: "access.updated", actorName: "Oliver Bennett" });
  });

  it.each([
    { name: "a page at the root", doc: SEED.roadmap, inherited: null },
    { name: "a subpage", doc: SEED.launch, inherited: "edit" },
  ])("reports what $name inherits from the page above", async ({ doc, inherited }) => {
    const access = await api(h, TOKENS.ana, "GET", `/workspaces/${PRODUCT}/documents/${doc}/access`);
    expect(access.body.inheritedPermission).toBe(inherited);
  });

  it("lists a member's grants and revokes them when the member is removed", async () => {
    const notes = `/workspaces/${PRODUCT}/documents/${SEED.privateNotes}`;
    await api(h, TOKENS.ana, "PUT", `${notes}/access`, {
      visibility: "restricted",
      grants: [{ userId: OLIVER, permission: "edit" }],
      aclVersion: 1,
    });
    const grants = await api<{ grants: unknown[] }>(h, TOKENS.ana, "GET", `/workspaces/${PRODUCT}/members/${OLIVER}/grants`);
    expect(grants.body.grants).toEqual([{ documentId: SEED.privateNotes, title: "Notas pessoais", permission: "edit" }]);
    expect((await api(h, TOKENS.ana, "DELETE", `/workspaces/${PRODUCT}/members/${OLIVER}`)).status).toBe(204);
    const access = await api<{ grants: unknown[]; aclVersion: number }>(h, TOKENS.ana, "GET", `${notes}/access`);
    expect(access.body).toMatchObject({ grants: [], aclVersion: 3 });
    const history = await api<{ events: { action: string }[] }>(h, TOKENS.ana, "GET", `${notes}/acl-events`);
    expect(history.body.events.map((e) => e.action)).toEqual(["grants.revoked", "access.updated"]);
  });
});

describe("publication", () => {
  const path = (doc: string) => `/workspaces/${PRODUCT}/documents/${doc}/publication`;

  it("publishes a page under a token, keeps it on a second publish, and unpublishes", async () => {
    expect((await api(h, TOKENS.ana, "GET", path(SEED.roadmap))).body).toEqual({
      eligible: true,
      canPublish: true,
      publication: null,
    });
    const published = await api<{ publication: { token: string } }>(h, TOKENS.ana, "POST", path(SEED.roadmap));
    expect(published.body.publication.token.length).toBeGreaterThanOrEqual(16);
    const again = await api<{ publication: { token: string } }>(h, TOKENS.ana, "POST", path(SEED.roadmap));
    expect(again.body.publication.token).toBe(published.body.publication.token);
    expect((await api(h, TOKENS.ana, "DELETE", path(SEED.roadmap))).body).toMatchObject({ publication: null });
  });

  it.each([
    { name: "a collection", token: TOKENS.ana, doc: SEED.backlog, status: 400, state: { eligible: false, canPublish: false } },
    { name: "a viewer", token: TOKENS.lucia, doc: SEED.roadmap, status: 403, state: { eligible: true, canPublish: false } },
  ])("refuses to publish $name", async ({ token, doc, status, state }) => {
    expect((await api(h, token, "GET", path(doc))).body).toMatchObject(state);
    expect((await api(h, token, "POST", path(doc))).status).toBe(status);
  });
});
