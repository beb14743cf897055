import { randomUUID } from "node:crypto";
import { routePath, type Route } from "../router.js";
import type { DevUser } from "../users.js";
import { canSee, guestWorkspaceIds, workspaceAccess } from "./access.js";
import { revokeGrants } from "./acl.js";
import { boardSceneOf } from "./boards.js";
import { createFeedbackInputSchema, updateAccountPreferencesSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import { membershipKey } from "./store.js";
import { documentMetadata, workspaceSummary } from "./views.js";
import { forgetWorkspace } from "./workspaces.js";
import { zipArchive, type ZipEntry } from "./zip.js";

const IMAGE_EXTENSIONS: Readonly<Record<string, string>> = {
  "image/png": "png",
  "image/jpeg": "jpg",
  "image/gif": "gif",
  "image/webp": "webp",
  "image/svg+xml": "svg",
  "image/avif": "avif",
};

/**
 * Everything of the user's account the service can hand over: the account, its workspaces and memberships,
 * the live pages and boards the user can open with their content, the user's comments and the images of
 * those workspaces.
 */
function accountExport(deps: Deps, user: DevUser) {
  const { store } = deps;
  const workspaceIds = [
    ...store.memberships.filter((m) => m.userId === user.sub && m.status === "active").map((m) => m.workspaceId),
    ...guestWorkspaceIds(store, user.sub),
  ];
  const accesses = workspaceIds.map((id) => workspaceAccess(store, user, id));
  const documents = accesses.flatMap((access) =>
    store.documents
      .filter((d) => d.workspaceId === access.workspace.id && d.deletedAt === null && canSee(access, d))
      .sort((a, b) => a.sortKey - b.sortKey)
      .map((document) => {
        const page = document.kind === "page" ? store.pages.get(document.id) : undefined;
        const content =
          document.kind === "page"
            ? { html: page?.html ?? "", json: page?.json ?? null }
            : document.kind === "board"
              ? { scene: boardSceneOf(store, document) }
              : null;
        return { ...documentMetadata(access, document), content };
      }),
  );
  const readable = new Set(documents.map((d) => d.id));
  const assets = store.assets
    .filter((a) => workspaceIds.includes(a.workspaceId) && (a.documentId === null || readable.has(a.documentId)))
    .map((a) => ({
      id: a.id,
      workspaceId: a.workspaceId,
      documentId: a.documentId,
      mime: a.mime,
      size: a.size,
      status: a.status,
    }));
  return {
    exportedAt: isoNow(deps),
    account: { sub: user.sub, name: user.name, email: user.email, locale: store.preferences.get(user.sub) ?? null },
    workspaces: accesses.map((access) => workspaceSummary(store, access)),
    memberships: store.memberships
      .filter((m) => m.userId === user.sub && m.status === "active")
      .map((m) => ({ workspaceId: m.workspaceId, role: m.role, createdAt: m.createdAt })),
    documents,
    comments: store.comments
      .filter((c) => c.authorId === user.sub && readable.has(c.documentId))
      .map((c) => ({ id: c.id, documentId: c.documentId, blockId: c.blockId, body: c.body, createdAt: c.createdAt })),
    assets,
  };
}

/** The export as a ZIP: the export's JSON, each readable image, and a manifest naming the images that were not. */
function accountArchive(deps: Deps, user: DevUser): Buffer {
  const data = accountExport(deps, user);
  const entries: ZipEntry[] = [{ name: "conta.json", bytes: Buffer.from(JSON.stringify(data, null, 2), "utf8") }];
  const files: string[] = ["conta.json"];
  const unreadable: { id: string; reason: string }[] = [];
  for (const asset of data.assets) {
    const bytes = asset.status === "ready" ? deps.store.assetContents.get(asset.id) : undefined;
    if (bytes === undefined) {
      unreadable.push({ id: asset.id, reason: asset.status === "ready" ? "missing" : asset.status });
      continue;
    }
    const name = `assets/${asset.id}.${IMAGE_EXTENSIONS[asset.mime] ?? "bin"}`;
    entries.push({ name, bytes });
    files.push(name);
  }
  const manifest = { exportedAt: data.exportedAt, files, unreadableAssets: unreadable };
  entries.push({ name: "manifest.json", bytes: Buffer.from(JSON.stringify(manifest, null, 2), "utf8") });
  return zipArchive(entries, new Date(deps.now()));
}

/**
 * Deletes the account's traces: workspaces where the user is the only active member are removed, memberships
 * elsewhere end with the user's document grants revoked, and the assistant connections and proposals go.
 */
function deleteAccount(deps: Deps, user: DevUser): void {
  const { store } = deps;
  const memberships = store.memberships.filter((m) => m.userId === user.sub && m.status === "active");
  for (const membership of memberships) {
    const others = store.memberships.filter(
      (m) => m.workspaceId === membership.workspaceId && m.userId !== user.sub && m.status === "active",
    );
    const personal = store.workspaces.get(membership.workspaceId)?.kind === "personal";
    if (others.length === 0 || (personal && membership.role === "owner")) {
      forgetWorkspace(store, membership.workspaceId);
      continue;
    }
    const access = workspaceAccess(store, user, membership.workspaceId);
    revokeGrants(deps, access, user.sub);
    store.memberships.delete(membershipKey(membership));
    // A team workspace left without an owner passes to its longest-standing member.
    if (membership.role === "owner" && !others.some((m) => m.role === "owner")) {
      const heir = [...others].sort((a, b) => a.createdAt.localeCompare(b.createdAt))[0];
      if (heir !== undefined) store.memberships.put({ ...heir, role: "owner" });
    }
  }
  for (const workspaceId of guestWorkspaceIds(store, user.sub)) {
    revokeGrants(deps, workspaceAccess(store, user, workspaceId), user.sub);
  }
  store.notifications.deleteWhere((n) => n.recipientId === user.sub);
  store.preferences.delete(user.sub);
  store.mcpConnections.deleteWhere((c) => c.userId === user.sub);
  store.mcpProposals.deleteWhere((p) => p.userId === user.sub);
}

export function accountRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: routePath("accountExport"),
      handler: (ctx) => ok(ctx, accountExport(deps, deps.bearers.user(ctx))),
    },
    {
      method: "GET",
      path: routePath("accountExportArchive"),
      handler: (ctx) => {
        const archive = accountArchive(deps, deps.bearers.user(ctx));
        const day = new Date(deps.now()).toISOString().slice(0, 10);
        ctx.res.writeHead(200, {
          "content-type": "application/zip",
          "content-length": archive.length,
          "content-disposition": `attachment; filename="vindra-conta-${day}.zip"`,
          "cache-control": "no-store",
        });
        ctx.res.end(archive);
      },
    },
    {
      method: "DELETE",
      path: routePath("account"),
      handler: (ctx) => {
        deleteAccount(deps, deps.bearers.user(ctx));
        noContent(ctx);
      },
    },
    {
      method: "GET",
      path: routePath("accountPreferences"),
      handler: (ctx) => ok(ctx, { locale: store.preferences.get(deps.bearers.user(ctx).sub) ?? null }),
    },
    {
      method: "PATCH",
      path: routePath("accountPreferences"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, updateAccountPreferencesSchema);
        store.preferences.set(user.sub, input.locale);
        ok(ctx, { locale: input.locale });
      },
    },
    {
      method: "POST",
      path: routePath("feedback"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, createFeedbackInputSchema);
        store.feedback.set(randomUUID(), {
          userId: user.sub,
          kind: input.kind,
          message: input.message,
          path: input.path ?? null,
          createdAt: isoNow(deps),
        });
        noContent(ctx);
      },
    },
  ];
}
