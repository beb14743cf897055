/**
 * Whether a document is shown read-only. Its known permission decides (the access read first, then the
 * listed one); while neither is known it stays read-only, so nothing is offered that might be refused. A
 * workspace role that cannot edit makes every document read-only.
 */
export function isReadOnly(permission: "view" | "edit" | null | undefined, canEdit: boolean | undefined): boolean {
  if (canEdit === false) return true;
  return permission !== "edit";
}
