import type { TranslationParams } from "@vindra/i18n";
import { publicWebOrigin } from "../../api/client/config";
import type {
  DocumentKind,
  DocumentMetadata,
  MemberDocumentGrant,
  WorkspaceMember,
  WorkspaceRole,
  WorkspaceSummary,
} from "@vindra/contract";

/*
 * The rules of the workspace pages, kept apart from the screens: what counts as one's own workspace, the
 * last owner, an expired invitation, where the start page leads, and the texts built from lists.
 */

export type Translate = (text: string, params?: TranslationParams) => string;

export { initials } from "../../i18n/format";

/** A member owner of it, not a guest. */
export const isOwnWorkspace = (workspace: Pick<WorkspaceSummary, "access" | "role">): boolean =>
  workspace.access === "member" && workspace.role === "owner";

/** The workspace list's two groups, each in the service's order. */
export function groupWorkspaces<W extends Pick<WorkspaceSummary, "access" | "role">>(
  list: readonly W[],
): { own: W[]; shared: W[] } {
  return { own: list.filter(isOwnWorkspace), shared: list.filter((workspace) => !isOwnWorkspace(workspace)) };
}

/** The subtitle of a workspace card. */
export function workspaceDescription(
  workspace: Pick<WorkspaceSummary, "access" | "role" | "kind" | "ownerDisplayName">,
  tr: Translate,
): string {
  const owner = workspace.ownerDisplayName.trim();
  if (workspace.access === "guest")
    return owner ? tr("Compartilhado por {{value1}}", { value1: owner }) : tr("Compartilhado com você");
  const kind = workspace.kind === "personal" ? tr("Espaço pessoal") : tr("Espaço de equipe");
  if (workspace.role === "owner")
    return workspace.kind === "personal" ? tr("Espaço pessoal · Você é o dono") : tr("Espaço de equipe · Você é o dono");
  return owner ? tr("{{value1}} · Dono: {{value2}}", { value1: kind, value2: owner }) : kind;
}

/** An active owner while the workspace has at most one active owner. */
export function isLastOwner(
  member: Pick<WorkspaceMember, "role" | "status">,
  members: readonly Pick<WorkspaceMember, "role" | "status">[],
): boolean {
  const activeOwner = (candidate: Pick<WorkspaceMember, "role" | "status">) =>
    candidate.role === "owner" && candidate.status === "active";
  return activeOwner(member) && members.filter(activeOwner).length <= 1;
}

/** Whether a role change must be refused before it is sent: the last owner keeps the owner role. */
export function refusesRoleChange(
  member: Pick<WorkspaceMember, "role" | "status">,
  members: readonly Pick<WorkspaceMember, "role" | "status">[],
  role: WorkspaceRole,
): boolean {
  return role !== "owner" && isLastOwner(member, members);
}

/** Expired once its expiry is not later than now; an unreadable time counts as pending. */
export function invitationState(expiresAt: string, now: number): "expired" | "pending" {
  const at = Date.parse(expiresAt);
  return !Number.isNaN(at) && at <= now ? "expired" : "pending";
}

/** Invitations still waiting: neither revoked nor accepted. */
export const openInvitations = <I extends { revokedAt: string | null; acceptedAt: string | null }>(list: readonly I[]): I[] =>
  list.filter((invite) => invite.revokedAt === null && invite.acceptedAt === null);

/** Links given to other people point at the public web address, never at this program's own origin. */
export const workspaceLink = (workspaceId: string): string => `${publicWebOrigin}/w/${encodeURIComponent(workspaceId)}`;
export const workspaceInvitationLink = (token: string): string => `${publicWebOrigin}/invite?token=${encodeURIComponent(token)}`;

const updatedAt = (document: Pick<DocumentMetadata, "updatedAt">) => {
  const at = Date.parse(document.updatedAt);
  return Number.isNaN(at) ? Number.NEGATIVE_INFINITY : at;
};

/** The documents updated most recently first; equal times keep the list's order. */
export function recentDocuments<D extends Pick<DocumentMetadata, "updatedAt">>(documents: readonly D[], count: number): D[] {
  return [...documents].sort((a, b) => updatedAt(b) - updatedAt(a)).slice(0, count);
}

/** Where the start page sends the user: the remembered document while listed, else the latest updated one. */
export function startDocumentId(
  documents: readonly Pick<DocumentMetadata, "id" | "updatedAt">[],
  lastDocumentId: string | null,
): string | null {
  if (lastDocumentId !== null && documents.some((document) => document.id === lastDocumentId)) return lastDocumentId;
  return recentDocuments(documents, 1)[0]?.id ?? null;
}

export function countByKind(documents: readonly Pick<DocumentMetadata, "kind">[]): Record<DocumentKind, number> {
  const counts: Record<DocumentKind, number> = { page: 0, board: 0, collection: 0 };
  for (const document of documents) counts[document.kind] += 1;
  return counts;
}

/** The tail of the removal question naming a member's explicit grants: empty while unknown or none. */
export function grantsSummary(
  grants: readonly Pick<MemberDocumentGrant, "title">[] | undefined,
  tr: Translate,
  untitled: string,
): string {
  if (grants === undefined || grants.length === 0) return "";
  const titles = grants
    .slice(0, 3)
    .map((grant) => grant.title.trim() || untitled)
    .join(", ");
  return ` ${tr("({{value1}} documento(s): {{value2}}{{value3}})", {
    value1: String(grants.length),
    value2: titles,
    value3: grants.length > 3 ? "…" : "",
  })}`;
}

/** The notice after the trash lost `count` documents for good. */
export function purgedNotice(count: number, which: "all" | "expired", tr: Translate): string {
  if (which === "all") {
    if (count === 0) return tr("A lixeira já estava vazia.");
    if (count === 1) return tr("1 documento foi excluído permanentemente.");
    return tr("{{value1}} documentos foram excluídos permanentemente.", { value1: String(count) });
  }
  if (count === 0) return tr("Nada vencido há 30 dias na lixeira.");
  if (count === 1) return tr("1 documento vencido foi excluído permanentemente.");
  return tr("{{value1}} documentos vencidos foram excluídos permanentemente.", { value1: String(count) });
}

/** The documents that left the trash: those listed before a purge and no longer listed after it. */
export function leftTrash(before: readonly string[], after: readonly Pick<DocumentMetadata, "id">[]): string[] {
  const remaining = new Set(after.map((document) => document.id));
  return before.filter((id) => !remaining.has(id));
}

/** The success notice of a new invitation, workspace or document alike. */
export function invitationCreatedNotice(
  invite: { email: string | null; emailSent?: boolean | undefined },
  tr: Translate,
): string {
  if (invite.email !== null && invite.emailSent === true) {
    return tr("Convite enviado para {{value1}}. O link também está disponível abaixo.", { value1: invite.email });
  }
  if (invite.email !== null)
    return tr("Convite criado para {{value1}}. Copie o link abaixo para enviar.", { value1: invite.email });
  return tr("Convite por link criado. Copie o link abaixo para enviar.");
}
