import { useQuery } from "@tanstack/react-query";
import { documentAccessQuery } from "../outside";

/**
 * What the viewer may do with a collection on its screen: edit records when the document is not read-only,
 * manage it (views, fields, filters, archived properties) when also allowed to manage the document's access,
 * and restore records with the edit permission. Every collection surface asks here, so each shows the same.
 */
export function useCollectionPermissions(workspaceId: string, collectionId: string, readOnly: boolean) {
  const access = useQuery(documentAccessQuery(workspaceId, collectionId));
  const canEdit = !readOnly;
  return {
    canEdit,
    canManage: canEdit && access.data?.canManage === true,
    canRestore: access.data?.effectivePermission === "edit",
  };
}
