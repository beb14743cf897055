import { createHash, randomBytes, randomUUID } from "node:crypto";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { canManageAccess, findDocument, requireOwner, workspaceAccess, type Access } from "./access.js";
import {
  acceptDocumentInviteInputSchema,
  acceptWorkspaceInviteInputSchema,
  createDocumentInviteInputSchema,
  createWorkspaceInviteInputSchema,
  INVITE_VALID_DAYS,
  type DocumentPermission,
} from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import { forbidden, type StoredDocument, type StoredDocumentInvite, type StoredWorkspaceInvite } from "./store.js";
import { documentMetadata, workspaceSummary } from "./views.js";

const DAY_MS = 86_400_000;

/*
 * Invitations by link: the token is shown once, in the answer that creates it, and only its digest is kept,
 * so the store never holds a working link.
 */

function newToken(): { token: string; tokenDigest: string } {
  const token = randomBytes(32).toString("base64url");
  return { token, tokenDigest: digestOf(token) };
}

function digestOf(token: string): string {
  return createHash("sha256").update(token, "utf8").digest("hex");
}

const notFound = () => new HttpError(404, "INVITE_NOT_FOUND", "Convite não encontrado ou já removido.");
const alreadyUsed = () => new HttpError(409, "INVITE_ALREADY_USED", "Este convite já foi utilizado.");
const expired = () => new HttpError(410, "INVITE_EXPIRED", "Este convite expirou.");

/** An invitation that may still be used: not revoked, not accepted, not past its expiry. */
function usable<I extends { revokedAt: string | null; acceptedAt: string | null; expiresAt: string }>(
  deps: Deps,
  invite: I | undefined,
): I {
  if (invite === undefined || invite.revokedAt !== null) throw notFound();
  if (invite.acceptedAt !== null) throw alreadyUsed();
  if (Date.parse(invite.expiresAt) <= deps.now()) throw expired();
  return invite;
}

function workspaceInvite({ tokenDigest: _digest, ...invite }: StoredWorkspaceInvite) {
  return invite;
}

function documentInvite({ tokenDigest: _digest, ...invite }: StoredDocumentInvite) {
  return invite;
}

function timesOf(deps: Deps) {
  return { createdAt: isoNow(deps), expiresAt: new Date(deps.now() + INVITE_VALID_DAYS * DAY_MS).toISOString() };
}

/** This service sends no e-mail, so every invitation travels by its link. */
const EMAIL_SENT = false;

function createWorkspaceInvite(deps: Deps, access: Access, email: string | null, role: StoredWorkspaceInvite["role"]) {
  const { token, tokenDigest } = newToken();
  const invite: StoredWorkspaceInvite = {
    id: randomUUID(),
    workspaceId: access.workspace.id,
    email,
    role,
    tokenDigest,
    acceptedAt: null,
    revokedAt: null,
    createdBy: access.user.sub,
    ...timesOf(deps),
  };
  deps.store.workspaceInvites.put(invite);
  return { ...workspaceInvite(invite), token, emailSent: EMAIL_SENT };
}

/** Grants a person a document: a member's grant is raised, never lowered; outsiders become the document's guests. */
function grantDocument(document: StoredDocument, userId: string, permission: DocumentPermission): StoredDocument {
  const grants = document.grants ?? [];
  const held = grants.find((grant) => grant.userId === userId);
  return {
    ...document,
    grants:
      held === undefined
        ? [...grants, { userId, permission }]
        : grants.map((grant) => (grant === held && permission === "edit" ? { userId, permission } : grant)),
    aclVersion: document.aclVersion + 1,
  };
}

export function invitationRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const access = (ctx: Parameters<Route["handler"]>[0]) => workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
  const ownInvite = (a: Access, id: string) =>
    store.workspaceInvites.find((invite) => invite.workspaceId === a.workspace.id && invite.id === id.toLowerCase());
  /** A document whose invitations the caller manages. */
  const managed = (ctx: Parameters<Route["handler"]>[0]) => {
    const a = access(ctx);
    const document = findDocument(store, a, ctx.params.doc ?? "");
    if (!canManageAccess(a, document)) throw forbidden();
    return { a, document };
  };

  return [
    {
      method: "GET",
      path: routePath("invites"),
      handler: (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        ok(ctx, {
          invites: store.workspaceInvites.filter((invite) => invite.workspaceId === a.workspace.id).map(workspaceInvite),
        });
      },
    },
    {
      method: "POST",
      path: routePath("invites"),
      handler: async (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        const input = await readInput(ctx, createWorkspaceInviteInputSchema);
        ok(ctx, createWorkspaceInvite(deps, a, input.email ?? null, input.role), 201);
      },
    },
    {
      method: "POST",
      path: routePath("inviteResend"),
      handler: (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        // The old link stops working; a new invitation with a fresh expiry takes its place.
        const old = usable(deps, ownInvite(a, ctx.params.id ?? ""));
        store.workspaceInvites.put({ ...old, revokedAt: isoNow(deps) });
        ok(ctx, createWorkspaceInvite(deps, a, old.email, old.role), 201);
      },
    },
    {
      method: "DELETE",
      path: routePath("invite"),
      handler: (ctx) => {
        const a = access(ctx);
        requireOwner(a);
        const invite = ownInvite(a, ctx.params.id ?? "");
        if (invite === undefined) throw notFound();
        if (invite.revokedAt === null) store.workspaceInvites.put({ ...invite, revokedAt: isoNow(deps) });
        noContent(ctx);
      },
    },
    {
      method: "POST",
      path: routePath("acceptWorkspaceInvite"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, acceptWorkspaceInviteInputSchema);
        const digest = digestOf(input.token);
        const invite = usable(
          deps,
          store.workspaceInvites.find((candidate) => candidate.tokenDigest === digest),
        );
        if (!store.workspaces.has(invite.workspaceId)) throw notFound();
        const at = isoNow(deps);
        const member = store.memberships.find((m) => m.workspaceId === invite.workspaceId && m.userId === user.sub);
        if (member === undefined) {
          store.memberships.put({
            workspaceId: invite.workspaceId,
            userId: user.sub,
            role: invite.role,
            status: "active",
            createdAt: at,
          });
        } else if (member.status !== "active") {
          store.memberships.put({ ...member, status: "active", role: invite.role });
        }
        store.workspaceInvites.put({ ...invite, acceptedAt: at });
        ok(ctx, workspaceSummary(store, workspaceAccess(store, user, invite.workspaceId)));
      },
    },
    {
      method: "GET",
      path: routePath("documentInvites"),
      handler: (ctx) => {
        const { document } = managed(ctx);
        ok(ctx, { invites: store.documentInvites.filter((invite) => invite.documentId === document.id).map(documentInvite) });
      },
    },
    {
      method: "POST",
      path: routePath("documentInvites"),
      handler: async (ctx) => {
        const { a, document } = managed(ctx);
        const input = await readInput(ctx, createDocumentInviteInputSchema);
        const { token, tokenDigest } = newToken();
        const invite: StoredDocumentInvite = {
          id: randomUUID(),
          workspaceId: a.workspace.id,
          documentId: document.id,
          email: input.email ?? null,
          permission: input.permission,
          tokenDigest,
          acceptedAt: null,
          acceptedBy: null,
          revokedAt: null,
          createdBy: a.user.sub,
          ...timesOf(deps),
        };
        store.documentInvites.put(invite);
        ok(ctx, { ...documentInvite(invite), token, emailSent: EMAIL_SENT }, 201);
      },
    },
    {
      method: "DELETE",
      path: routePath("documentInvite"),
      handler: (ctx) => {
        const { document } = managed(ctx);
        const id = (ctx.params.id ?? "").toLowerCase();
        const invite = store.documentInvites.find((candidate) => candidate.documentId === document.id && candidate.id === id);
        if (invite === undefined) throw notFound();
        if (invite.revokedAt === null) store.documentInvites.put({ ...invite, revokedAt: isoNow(deps) });
        noContent(ctx);
      },
    },
    {
      method: "POST",
      path: routePath("acceptDocumentInvite"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, acceptDocumentInviteInputSchema);
        const digest = digestOf(input.token);
        const invite = usable(
          deps,
          store.documentInvites.find((candidate) => candidate.tokenDigest === digest),
        );
        const document = store.documents.get(invite.documentId);
        if (document === undefined || document.deletedAt !== null) throw notFound();
        const granted = store.documents.put({ ...grantDocument(document, user.sub, invite.permission), updatedAt: isoNow(deps) });
        store.documentInvites.put({ ...invite, acceptedAt: isoNow(deps), acceptedBy: user.sub });
        const standing = workspaceAccess(store, user, invite.workspaceId);
        ok(ctx, { workspace: workspaceSummary(store, standing), document: documentMetadata(standing, granted) });
      },
    },
  ];
}
