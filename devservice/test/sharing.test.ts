import { describe, expect, it } from "vitest";
import { SEED } from "../src/workspace/index.js";

import { api, errorCode, LUCIA, OLIVER, TOKENS, useWorkspaceService } from "./workspace-helpers.js";

const h = useWorkspaceService();

const WS = SEED.product;
const NOTES = SEED.privateNotes; // Ana's restricted page
interface Listed {
  id: string;
  kind: string;
  title: string;
  permission: string;
  shared: boolean;
  sharedWithPeople: boolean;
  version: number;
  aclVersion: number;
}
const listed = async (token: string, id: string) =>
  (await api<{ documents: Listed[] }>(h, token, "GET", `/workspaces/${WS}/documents`)).body.documents.find((d) => d.id === id);
const grant = (grants: { userId: string; permission: string }[], visibility = "restricted", aclVersion = 1) =>
  api(h, TOKENS.ana, "PUT", `/workspaces/${WS}/documents/${NOTES}/access`, { visibility, grants, aclVersion });

describe("access and sections", () => {
  it("shares a restricted page with one person, who sees it in the shared section with the granted permission", async () => {
    expect(await listed(TOKENS.oliver, NOTES)).toBeUndefined();
    const answer = await grant([{ userId: OLIVER, permission: "view" }]);
    expect(answer.status).toBe(200);
    expect(answer.body).toMatchObject({
      aclVersion: 2,
      effectivePermission: "edit",
      canManage: true,
      grants: [{ userId: OLIVER, permission: "view" }],
    });
    expect(await listed(TOKENS.oliver, NOTES)).toMatchObject({ permission: "view", shared: true, sharedWithPeople: true });
    const his = await api(h, TOKENS.oliver, "GET", `/workspaces/${WS}/documents/${NOTES}/access`);
    expect(his.body).toMatchObject({ effectivePermission: "view", inheritedPermission: null, canManage: false });
    // A view grant does not let him change it.
    const version = (await listed(TOKENS.ana, NOTES))!.version;
    const patch = await api(h, TOKENS.oliver, "PATCH", `/workspaces/${WS}/documents/${NOTES}`, { title: "X", version });
    expect(patch.status).toBe(403);
  });

  it.each([
    { name: "a stale access version", body: () => grant([], "restricted", 7), status: 409, code: "ACL_VERSION_CONFLICT" },
    {
      name: "someone outside the workspace",
      body: () => grant([{ userId: "7f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f", permission: "view" }]),
      status: 404,
      code: "USER_NOT_FOUND",
    },
    {
      name: "a change by someone who may not manage it",
      body: () =>
        api(h, TOKENS.lucia, "PUT", `/workspaces/${WS}/documents/${SEED.roadmap}/access`, {
          visibility: "workspace",
          grants: [],
          aclVersion: 1,
        }),
      status: 403,
      code: "FORBIDDEN",
    },
  ])("refuses $name", async ({ body, status, code }) => {
    const answer = await body();
    expect(answer.status).toBe(status);
    expect(errorCode(answer)).toBe(code);
  });

  it("moving into the private section with clearShares drops the grants", async () => {
    await grant([{ userId: LUCIA, permission: "view" }], "workspace");
    const before = (await listed(TOKENS.ana, NOTES))!;
    expect(before).toMatchObject({ shared: true, sharedWithPeople: true });
    const answer = await api<Listed>(h, TOKENS.ana, "PATCH", `/workspaces/${WS}/documents/${NOTES}`, {
      parentId: null,
      version: before.version,
      visibility: "restricted",
      clearShares: true,
    });
    expect(answer.body).toMatchObject({ shared: false, sharedWithPeople: false });
    expect(await listed(TOKENS.lucia, NOTES)).toBeUndefined();
  });
});

describe("backlinks and collections", () => {
  it("lists the pages whose body links to a document", async () => {
    const answer = await api<{ backlinks: { document: { id: string } }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/documents/${SEED.retro}/backlinks`,
    );
    expect(answer.body.backlinks).toEqual([]);
    const page = (
      await api<{ revision: number }>(h, TOKENS.ana, "GET", `/workspaces/${WS}/documents/${SEED.roadmap}/page-content`)
    ).body;
    const html = `<p><a href="/w/${WS}/d/${SEED.retro}">Retro</a></p>`;
    const saved = await api(h, TOKENS.ana, "PUT", `/workspaces/${WS}/documents/${SEED.roadmap}/page-content`, {
      baseRevision: page.revision,
      payload: { format: "vindra.page.html", formatVersion: 1, documentId: SEED.roadmap, generation: 1, schemaVersion: 1, html },
    });
    expect(saved.status).toBe(200);
    const after = await api<{ backlinks: { document: { id: string } }[] }>(
      h,
      TOKENS.ana,
      "GET",
      `/workspaces/${WS}/documents/${SEED.retro}/backlinks`,
    );
    expect(after.body.backlinks.map((link) => link.document.id)).toEqual([SEED.roadmap]);
  });

  it("creates a collection titled “Nova coleção” in the private section", async () => {
    const answer = await api<Listed>(h, TOKENS.oliver, "POST", `/workspaces/${WS}/collections`, { visibility: "restricted" });
    expect(answer.status).toBe(201);
    expect(answer.body).toMatchObject({ kind: "collection", title: "Nova coleção", shared: false, permission: "edit" });
  });
});
