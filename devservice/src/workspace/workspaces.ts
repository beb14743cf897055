import { randomUUID } from "node:crypto";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { findUser } from "../users.js";
import { activeOwners, guestWorkspaceIds, requireOwner, workspaceAccess } from "./access.js";
import {
  addWorkspaceMemberInputSchema,
  createWorkspaceInputSchema,
  updateWorkspaceInputSchema,
  updateWorkspaceMemberInputSchema,
} from "./contract.js";
import { forgetWorkspaceAccess, grantedDocuments, revokeGrants } from "./acl.js";
import { forgetComments } from "./comments.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import { forbidden, forgetDocuments, membershipKey, type WorkspaceStore } from "./store.js";
import { member, workspaceSummary } from "./views.js";

function memberOf(deps: Deps, workspaceId: string, userId: string) {
  const found = deps.store.memberships.find(
    (m) => m.workspaceId === workspaceId && m.userId === userId && m.status !== "removed",
  );
  if (found === undefined) throw new HttpError(404, "MEMBER_NOT_FOUND", "Membro não encontrado neste espaço.");
  return found;
}

/** A change that would leave the workspace without an active owner is refused. */
function keepAnOwner(deps: Deps, workspaceId: string, userId: string): void {
  const owners = activeOwners(deps.store, workspaceId);
  if (owners.length <= 1 && owners[0]?.userId === userId) {
    throw new HttpError(409, "LAST_OWNER", "O espaço precisa manter ao menos um proprietário.");
  }
}

/** Removes a workspace for good with its documents, notifications, comments, members and access records. */
export function forgetWorkspace(store: WorkspaceStore, id: string): void {
  const documents = store.documents.filter((d) => d.workspaceId === id).map((d) => d.id);
  forgetDocuments(store, new Set(documents));
  store.notifications.deleteWhere((n) => n.workspaceId === id);
  forgetComments(store, new Set(documents));
  store.memberships.deleteWhere((m) => m.workspaceId === id);
  store.boardLibraries.deleteGroup(id);
  forgetWorkspaceAccess(store, id, documents);
  store.workspaces.delete(id);
}

export function workspaceRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: routePath("workspaces"),
      handler: (ctx) => {
        const user = deps.bearers.user(ctx);
        const workspaces = [
          ...store.memberships.filter((m) => m.userId === user.sub && m.status === "active").map((m) => m.workspaceId),
          ...guestWorkspaceIds(store, user.sub),
        ].map((id) => workspaceSummary(store, workspaceAccess(store, user, id)));
        ok(ctx, { workspaces });
      },
    },
    {
      method: "POST",
      path: routePath("workspaces"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, createWorkspaceInputSchema);
        const at = isoNow(deps);
        const id = randomUUID();
        store.workspaces.set(id, { id, name: input.name, kind: input.kind, createdAt: at, updatedAt: at });
        store.memberships.put({ workspaceId: id, userId: user.sub, role: "owner", status: "active", createdAt: at });
        ok(ctx, workspaceSummary(store, workspaceAccess(store, user, id)), 201);
      },
    },
    {
      method: "GET",
      path: routePath("workspace"),
      handler: (ctx) => ok(ctx, workspaceSummary(store, workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? ""))),
    },
    {
      method: "PATCH",
      path: routePath("workspace"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        const input = await readInput(ctx, updateWorkspaceInputSchema);
        const workspace = store.workspaces.put({ ...access.workspace, name: input.name, updatedAt: isoNow(deps) });
        ok(ctx, workspaceSummary(store, { ...access, workspace }));
      },
    },
    {
      method: "DELETE",
      path: routePath("workspace"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        forgetWorkspace(store, access.workspace.id);
        noContent(ctx);
      },
    },
    {
      method: "GET",
      path: routePath("members"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        if (access.guestDocuments !== undefined) throw forbidden();
        const members = store.memberships
          .filter((m) => m.workspaceId === access.workspace.id && m.status !== "removed")
          .sort((a, b) => a.createdAt.localeCompare(b.createdAt))
          .map(member);
        ok(ctx, { members });
      },
    },
    {
      method: "POST",
      path: routePath("members"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        const input = await readInput(ctx, addWorkspaceMemberInputSchema);
        if (findUser(input.userId) === undefined) throw new HttpError(404, "USER_NOT_FOUND", "Conta não encontrada.");
        const existing = store.memberships.find((m) => m.workspaceId === access.workspace.id && m.userId === input.userId);
        if (existing !== undefined && existing.status !== "removed") {
          throw new HttpError(409, "MEMBER_EXISTS", "Esta pessoa já faz parte do espaço.");
        }
        const added = {
          workspaceId: access.workspace.id,
          userId: input.userId,
          role: input.role,
          status: "active" as const,
          createdAt: isoNow(deps),
        };
        ok(ctx, member(store.memberships.put(added)), 201);
      },
    },
    {
      method: "PUT",
      path: routePath("member"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        const input = await readInput(ctx, updateWorkspaceMemberInputSchema);
        const target = memberOf(deps, access.workspace.id, ctx.params.user ?? "");
        if (input.role !== "owner") keepAnOwner(deps, access.workspace.id, target.userId);
        ok(ctx, member(store.memberships.put({ ...target, role: input.role })));
      },
    },
    {
      method: "DELETE",
      path: routePath("member"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        const target = memberOf(deps, access.workspace.id, ctx.params.user ?? "");
        keepAnOwner(deps, access.workspace.id, target.userId);
        store.memberships.delete(membershipKey(target));
        revokeGrants(deps, access, target.userId);
        noContent(ctx);
      },
    },
    {
      method: "GET",
      path: routePath("memberGrants"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        requireOwner(access);
        const target = memberOf(deps, access.workspace.id, ctx.params.user ?? "");
        const grants = grantedDocuments(store, access.workspace.id, target.userId).map((d) => ({
          documentId: d.id,
          title: d.title,
          permission: d.grants?.find((grant) => grant.userId === target.userId)?.permission ?? "view",
        }));
        ok(ctx, { grants });
      },
    },
  ];
}
