import { createHash, randomBytes, randomUUID } from "node:crypto";
import { z } from "zod";
import { controlRoute } from "../controls.js";
import { HttpError } from "../http.js";
import { routePath, type Route } from "../router.js";
import { findUser, type DevUser } from "../users.js";
import { canEdit, canSee, effectivePermission, workspaceAccess, type Access } from "./access.js";
import {
  MCP_PROPOSAL_LIMITS,
  MCP_PROPOSED_SCOPES,
  approveMcpConnectionInputSchema,
  boardProposalCommandSchema,
  createMcpApiKeyInputSchema,
  decideMcpProposalInputSchema,
  documentCreationCommandSchema,
  mcpProposalPreviewSchema,
  mcpProposalSchema,
  pageProposalCommandSchema,
  uuidSchema,
  type McpConnectionPermission,
} from "./contract.js";
import { checkParent, createDocument } from "./documents.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import type { StoredMcpConnection, StoredMcpProposal, WorkspaceStore } from "./store.js";

/*
 * Assistant connections and the proposals assistants file. The service has no assistant endpoint of its own:
 * connections come from API keys made here, proposals from a test control. A proposal that creates a
 * document is applied on approval; edits of pages and boards are not applied here, and say so
 * ("disabled"), so that they can still be reviewed and rejected.
 */

/** API keys made here stop working after this many days. */
const API_KEY_DAYS = 90;
const CLIENT_API_KEY = "vindra-api-key";
const ISSUER = "vindra-devservice";

const digestOf = (value: unknown): string => createHash("sha256").update(JSON.stringify(value)).digest("hex");

const scopesFor = (permission: McpConnectionPermission): string[] =>
  permission === "read"
    ? [MCP_PROPOSED_SCOPES.read]
    : permission === "propose"
      ? [MCP_PROPOSED_SCOPES.read, MCP_PROPOSED_SCOPES.propose]
      : [MCP_PROPOSED_SCOPES.read, MCP_PROPOSED_SCOPES.propose, MCP_PROPOSED_SCOPES.write];

function connectionView(connection: StoredMcpConnection) {
  const { userId: _user, keyDigest: _key, ...view } = connection;
  return view;
}

function ownConnection(store: WorkspaceStore, user: DevUser, rawId: string): StoredMcpConnection {
  const connection = store.mcpConnections.get(rawId.toLowerCase());
  if (connection === undefined || connection.userId !== user.sub) {
    throw new HttpError(404, "MCP_CONNECTION_NOT_FOUND", "Conexão não encontrada.");
  }
  return connection;
}

/** Every target must name a workspace of the user and, when it names a document, a live one they can see there. */
function checkTargets(
  store: WorkspaceStore,
  user: DevUser,
  targets: readonly { workspaceId: string; documentId?: string | null | undefined }[],
) {
  return targets.map((target) => {
    let access: Access;
    try {
      access = workspaceAccess(store, user, target.workspaceId);
    } catch {
      throw new HttpError(400, "MCP_INVALID_TARGET", "Um dos espaços escolhidos não está disponível.");
    }
    const documentId = target.documentId?.toLowerCase() ?? null;
    if (documentId !== null) {
      const document = store.documents.get(documentId);
      if (
        document === undefined ||
        document.workspaceId !== access.workspace.id ||
        document.deletedAt !== null ||
        !canSee(access, document)
      ) {
        throw new HttpError(400, "MCP_INVALID_TARGET", "Um dos documentos escolhidos não está disponível.");
      }
    }
    return { workspaceId: access.workspace.id, documentId };
  });
}

type ProposalFacts = Pick<z.infer<typeof mcpProposalSchema>, "accessLost" | "canApply" | "canReject" | "applyBlockedReason">;

/** What the reader may do with a proposal now. */
function proposalFacts(deps: Deps, user: DevUser, proposal: StoredMcpProposal): ProposalFacts {
  const { store } = deps;
  let access: Access | null = null;
  try {
    access = workspaceAccess(store, user, proposal.workspaceId);
  } catch {
    access = null;
  }
  const document = proposal.documentId === null ? undefined : store.documents.get(proposal.documentId);
  const accessLost =
    access === null ||
    (proposal.documentId !== null &&
      (document === undefined || document.deletedAt !== null || effectivePermission(access, document) !== "edit"));
  const canEditWorkspace = access !== null && access.guestDocuments === undefined && canEdit(access);
  const pending = proposal.status === "pending";
  const expired = pending && Date.parse(proposal.expiresAt) <= deps.now();
  const connection = proposal.connectionId === null ? undefined : store.mcpConnections.get(proposal.connectionId);
  const connectionLive = connection !== undefined && connection.status === "active" && connection.permission !== "read";
  const reason: ProposalFacts["applyBlockedReason"] = !pending
    ? null
    : expired
      ? "expired"
      : accessLost || (proposal.kind === "document" && !canEditWorkspace)
        ? "no-edit-access"
        : !connectionLive
          ? "connection"
          : proposal.kind !== "document"
            ? "disabled"
            : null;
  return { accessLost, canApply: pending && reason === null, canReject: pending && !expired, applyBlockedReason: reason };
}

/** The effective status is the service's; a pending proposal past its time is stored as expired when read. */
function settleExpiry(deps: Deps, proposal: StoredMcpProposal): StoredMcpProposal {
  if (proposal.status !== "pending" || Date.parse(proposal.expiresAt) > deps.now()) return proposal;
  return deps.store.mcpProposals.put({ ...proposal, status: "expired" });
}

function proposalView(deps: Deps, user: DevUser, proposal: StoredMcpProposal) {
  const { userId: _user, ...view } = settleExpiry(deps, proposal);
  return { ...view, ...proposalFacts(deps, user, proposal) };
}

function ownProposal(deps: Deps, user: DevUser, rawId: string): StoredMcpProposal {
  const proposal = deps.store.mcpProposals.get(rawId.toLowerCase());
  if (proposal === undefined || proposal.userId !== user.sub) {
    throw new HttpError(404, "MCP_PROPOSAL_NOT_FOUND", "Proposta não encontrada.");
  }
  return settleExpiry(deps, proposal);
}

/**
 * Creates the proposal's documents in its workspace, in order; the receipt names the first. A proposal is
 * applied whole or not at all: every command is checked before anything is created, a parent may be a document
 * of the workspace or one an earlier command of the proposal creates, and each document takes the id proposed
 * for it (a new one, used by the later commands too, when a document of that id exists already).
 */
function applyDocumentCreation(deps: Deps, user: DevUser, proposal: StoredMcpProposal): string | null {
  const { store } = deps;
  const access = workspaceAccess(store, user, proposal.workspaceId);
  const commands = proposal.documentCommands ?? [];
  const ids = new Map<string, string>();
  for (const command of commands) {
    const parent = command.parentId?.toLowerCase() ?? null;
    if (parent !== null && !ids.has(parent)) {
      if (commands.some((later) => later.documentId.toLowerCase() === parent)) {
        throw new HttpError(400, "INVALID_PARENT", "A proposta cria um documento antes do seu pai.");
      }
      checkParent(store, access, parent);
    }
    const proposed = command.documentId.toLowerCase();
    if (ids.has(proposed)) throw new HttpError(400, "INVALID_INPUT", "A proposta cria dois documentos com o mesmo id.");
    ids.set(proposed, store.documents.has(proposed) ? randomUUID() : proposed);
  }
  let first: string | null = null;
  for (const command of commands) {
    const parent = command.parentId?.toLowerCase() ?? null;
    const created = createDocument(deps, access, {
      id: ids.get(command.documentId.toLowerCase()),
      kind: command.kind,
      title: command.title,
      parentId: parent === null ? null : (ids.get(parent) ?? parent),
    });
    first ??= created.id;
  }
  return first;
}

const proposalControlSchema = z.strictObject({
  sub: uuidSchema,
  workspaceId: uuidSchema,
  connectionId: uuidSchema.nullable().default(null),
  kind: z.enum(["board", "page", "document"]),
  documentId: uuidSchema.nullable().default(null),
  documentTitle: z.string().nullable().default(null),
  /** Seconds until it expires, from the service clock; negative for one already past. */
  expiresInSeconds: z.number().int().min(-86_400).max(86_400).default(MCP_PROPOSAL_LIMITS.ttlSeconds),
  boardCommands: z.array(boardProposalCommandSchema).max(MCP_PROPOSAL_LIMITS.maxBoardCommands).optional(),
  pageCommands: z.array(pageProposalCommandSchema).max(MCP_PROPOSAL_LIMITS.maxPageCommands).optional(),
  documentCommands: z.array(documentCreationCommandSchema).optional(),
  preview: mcpProposalPreviewSchema.optional(),
});

export function assistantRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: routePath("mcpConnections"),
      handler: (ctx) => {
        const user = deps.bearers.user(ctx);
        const connections = store.mcpConnections
          .filter((c) => c.userId === user.sub)
          .sort((a, b) => a.createdAt.localeCompare(b.createdAt))
          .map(connectionView);
        ok(ctx, { connections });
      },
    },
    {
      method: "GET",
      path: routePath("mcpSetup"),
      handler: (ctx) => {
        deps.bearers.user(ctx);
        // The service serves no assistant endpoint, so it names no public address.
        ok(ctx, { serverUrl: null });
      },
    },
    {
      method: "POST",
      path: routePath("mcpApiKeys"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, createMcpApiKeyInputSchema);
        const apiKey = `vdk_${randomBytes(32).toString("base64url")}`;
        const at = isoNow(deps);
        const expiresAt = new Date(deps.now() + API_KEY_DAYS * 86_400_000).toISOString();
        const connection = store.mcpConnections.put({
          id: randomUUID(),
          clientId: CLIENT_API_KEY,
          credentialExpiresAt: expiresAt,
          clientName: input.label,
          issuer: ISSUER,
          permission: "read",
          scopes: [],
          status: "pending",
          policyVersion: 1,
          targets: [],
          createdAt: at,
          approvedAt: null,
          revokedAt: null,
          lastUsedAt: null,
          userId: user.sub,
          keyDigest: createHash("sha256").update(apiKey).digest("hex"),
        });
        ok(ctx, { connection: connectionView(connection), apiKey, expiresAt }, 201);
      },
    },
    {
      method: "POST",
      path: routePath("mcpConnectionApprove"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const connection = ownConnection(store, user, ctx.params.id ?? "");
        const input = await readInput(ctx, approveMcpConnectionInputSchema);
        if (connection.status === "revoked") {
          throw new HttpError(409, "MCP_CONNECTION_STATE", "A conexão foi revogada.");
        }
        const permission = input.permission ?? connection.permission;
        const approved = store.mcpConnections.put({
          ...connection,
          clientName: input.label ?? connection.clientName,
          permission,
          scopes: scopesFor(permission),
          status: "active",
          targets: checkTargets(store, user, input.targets),
          policyVersion: connection.policyVersion + (connection.status === "active" ? 1 : 0),
          approvedAt: isoNow(deps),
        });
        ok(ctx, connectionView(approved));
      },
    },
    {
      method: "DELETE",
      path: routePath("mcpConnection"),
      handler: (ctx) => {
        const user = deps.bearers.user(ctx);
        const connection = ownConnection(store, user, ctx.params.id ?? "");
        if (connection.status !== "revoked") {
          const at = isoNow(deps);
          store.mcpConnections.put({ ...connection, status: "revoked", revokedAt: at, keyDigest: null });
          // What the assistant proposed and nobody decided yet goes with its access.
          for (const proposal of store.mcpProposals.filter((p) => p.connectionId === connection.id && p.status === "pending")) {
            store.mcpProposals.put({ ...proposal, status: "expired", expiresAt: at });
          }
        }
        noContent(ctx);
      },
    },
    {
      method: "GET",
      path: routePath("mcpProposals"),
      handler: (ctx) => {
        const user = deps.bearers.user(ctx);
        const proposals = store.mcpProposals
          .filter((p) => p.userId === user.sub)
          .sort((a, b) => b.createdAt.localeCompare(a.createdAt))
          .map((p) => proposalView(deps, user, p));
        ok(ctx, { proposals });
      },
    },
    {
      method: "GET",
      path: routePath("mcpProposal"),
      handler: (ctx) => {
        const user = deps.bearers.user(ctx);
        ok(ctx, proposalView(deps, user, ownProposal(deps, user, ctx.params.id ?? "")));
      },
    },
    {
      method: "POST",
      path: routePath("mcpProposalDecision"),
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const proposal = ownProposal(deps, user, ctx.params.id ?? "");
        const input = await readInput(ctx, decideMcpProposalInputSchema);
        if (proposal.status === "expired") throw new HttpError(410, "MCP_PROPOSAL_EXPIRED", "A proposta expirou.");
        if (proposal.status !== "pending") throw new HttpError(409, "MCP_PROPOSAL_STATE", "A proposta já foi decidida.");
        if (input.digest !== proposal.digest) {
          throw new HttpError(409, "MCP_PROPOSAL_CONFLICT", "O conteúdo revisado não corresponde à proposta.");
        }
        const at = isoNow(deps);
        if (input.decision === "reject") {
          const rejected = store.mcpProposals.put({ ...proposal, status: "rejected", decidedAt: at });
          ok(ctx, proposalView(deps, user, rejected));
          return;
        }
        const facts = proposalFacts(deps, user, proposal);
        if (!facts.canApply) {
          throw facts.applyBlockedReason === "disabled"
            ? new HttpError(409, "MCP_PROPOSAL_DISABLED", "A aplicação está desativada neste servidor.")
            : new HttpError(403, "MCP_PROPOSAL_SCOPE", "A proposta não pode ser aplicada.");
        }
        const createdDocumentId = applyDocumentCreation(deps, user, proposal);
        const applied = store.mcpProposals.put({
          ...proposal,
          status: "applied",
          createdDocumentId,
          decidedAt: at,
          appliedAt: at,
          receipt: { batchId: randomUUID(), lastSeq: 0, appliedAt: at, documentId: createdDocumentId },
        });
        ok(ctx, proposalView(deps, user, applied));
      },
    },
  ];
}

/** `/__test/api/mcp/proposals`: files a proposal as an assistant of the user would; answers its id and digest. */
export function assistantControls(deps: Deps): Route[] {
  return [
    controlRoute("/api/mcp/proposals", proposalControlSchema, (input) => {
      if (findUser(input.sub) === undefined) throw new HttpError(400, "USER_NOT_FOUND", "Conta não encontrada.");
      const commands = {
        boardCommands: input.boardCommands,
        pageCommands: input.pageCommands,
        documentCommands: input.documentCommands,
      };
      const connection = input.connectionId === null ? undefined : deps.store.mcpConnections.get(input.connectionId);
      const base = input.kind === "document" ? null : { generation: 1, seq: 0, digest: digestOf(input.documentId) };
      const proposal = deps.store.mcpProposals.put({
        id: randomUUID(),
        userId: input.sub,
        status: "pending",
        kind: input.kind,
        workspaceId: input.workspaceId,
        documentId: input.documentId,
        createdDocumentId: null,
        documentTitle: input.documentTitle ?? input.documentCommands?.[0]?.title ?? null,
        connectionId: input.connectionId,
        clientId: connection?.clientId ?? "assistente-de-teste",
        connectionName: connection?.clientName ?? null,
        base,
        digest: digestOf({ ...commands, base }),
        createdAt: isoNow(deps),
        expiresAt: new Date(deps.now() + input.expiresInSeconds * 1000).toISOString(),
        decidedAt: null,
        appliedAt: null,
        errorCode: null,
        errorMessage: null,
        ...(input.boardCommands === undefined ? {} : { boardCommands: input.boardCommands }),
        ...(input.pageCommands === undefined ? {} : { pageCommands: input.pageCommands }),
        ...(input.documentCommands === undefined ? {} : { documentCommands: input.documentCommands }),
        ...(input.preview === undefined ? {} : { preview: input.preview }),
        receipt: null,
      });
      return { id: proposal.id, digest: proposal.digest };
    }),
  ];
}
