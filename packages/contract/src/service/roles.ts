/*
 * The workspace roles and what each may do, without their schema: a page that only asks whether a role edits
 * (a sticky note) loads no schema for it.
 */

export const WORKSPACE_ROLES = ["owner", "editor", "viewer"] as const;

export type WorkspaceRole = (typeof WORKSPACE_ROLES)[number];

/** Whether a role in the workspace may edit its documents at all; single documents may still be view-only. */
export const roleCanEdit = (role: WorkspaceRole): boolean => role === "owner" || role === "editor";
