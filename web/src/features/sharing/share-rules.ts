import { publicWebOrigin } from "../../api/client/config";
import type { DocumentAccess, DocumentGrant, DocumentPermission, DocumentVisibility, WorkspaceMember } from "@vindra/contract";
import type { Translate } from "../workspace";

/*
 * The share dialog's form and what it shows: who has access under the chosen visibility, each member's line,
 * and the grants that a save sends. The form lives only while the dialog is open.
 */

export interface ShareForm {
  visibility: DocumentVisibility;
  /** Explicit grants by user id, in the order they were loaded or chosen. */
  grants: ReadonlyMap<string, DocumentPermission>;
}

/** "none" removes the explicit grant. */
export type GrantChoice = DocumentPermission | "none";

export function formFromAccess(access: Pick<DocumentAccess, "visibility" | "grants">): ShareForm {
  return { visibility: access.visibility, grants: new Map(access.grants.map((grant) => [grant.userId, grant.permission])) };
}

export function chooseGrant(form: ShareForm, userId: string, choice: GrantChoice): ShareForm {
  const grants = new Map(form.grants);
  if (choice === "none") grants.delete(userId);
  else grants.set(userId, choice);
  return { ...form, grants };
}

export const grantChoice = (form: ShareForm, userId: string): GrantChoice => form.grants.get(userId) ?? "none";

export const savedGrants = (form: ShareForm): { userId: string; permission: DocumentPermission }[] =>
  [...form.grants].map(([userId, permission]) => ({ userId, permission }));

/** The people who held a grant when the dialog opened but are not members of the workspace. */
export function outsideGrantees(
  opened: readonly DocumentGrant[],
  members: readonly Pick<WorkspaceMember, "userId">[],
): DocumentGrant[] {
  const memberIds = new Set(members.map((member) => member.userId));
  return opened.filter((grant) => !memberIds.has(grant.userId));
}

type MemberLike = Pick<WorkspaceMember, "userId" | "role">;

/** Owners, everyone under "workspace", and grant holders; then the outside people still holding a grant. */
export function peopleWithAccess(
  form: ShareForm,
  members: readonly MemberLike[],
  outside: readonly Pick<DocumentGrant, "userId">[],
): number {
  const inside = members.filter(
    (member) => member.role === "owner" || form.visibility === "workspace" || form.grants.has(member.userId),
  ).length;
  return inside + outside.filter((grant) => form.grants.has(grant.userId)).length;
}

/** The line under a member's name. */
export function memberAccessLine(member: MemberLike, form: ShareForm, tr: Translate): string {
  if (member.role === "owner") return tr("Proprietário");
  const granted = form.grants.has(member.userId);
  if (form.visibility === "workspace") {
    const role = member.role === "viewer" ? tr("Leitor") : tr("Editor");
    return granted ? `${role} ${tr("· acesso explícito")}` : role;
  }
  return granted ? tr("Acesso explícito") : tr("Sem acesso");
}

/** The name of the entry that removes a member's grant. */
export const removeGrantLabel = (visibility: DocumentVisibility, tr: Translate): string =>
  visibility === "workspace" ? tr("Herdado do espaço") : tr("Sem acesso");

/** The public link of a publication and a document invitation's link, both on the public web address. */
export const publicationLink = (token: string): string => `${publicWebOrigin}/p/${encodeURIComponent(token)}`;
export const documentInvitationLink = (token: string): string =>
  `${publicWebOrigin}/invite/document?token=${encodeURIComponent(token)}`;

/** The line under a created document invitation's link. */
export function createdInvitationNote(invite: { email: string | null; emailSent?: boolean | undefined }, tr: Translate): string {
  if (invite.emailSent === true) return tr("Email enviado.");
  if (invite.email !== null) return tr("Email não enviado; copie o link.");
  return tr("Link válido por 7 dias.");
}
