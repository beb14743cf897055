import {
  apiRequest,
  collaborationTicketSchema,
  issueCollaborationTicketInputSchema,
  resources,
  type CollaborationMode,
  type CollaborationTicket,
} from "./outside";

/** A ticket for one connection to a document's room, checked against the contract. */
export async function requestCollaborationTicket(
  workspaceId: string,
  documentId: string,
  input: { mode: CollaborationMode; includePageState: boolean },
): Promise<CollaborationTicket> {
  const body = issueCollaborationTicketInputSchema.parse(input);
  return collaborationTicketSchema.parse(
    await apiRequest<unknown>(resources.collaborationTicket(workspaceId, documentId), { method: "POST", body }),
  );
}

/**
 * What readers of a shared page see: the editor's content, written beside the shared document. `keepVersion`
 * keeps this copy in the page's history as a version of its own (before the whole page is replaced).
 */
export async function putPageProjection(
  workspaceId: string,
  documentId: string,
  payload: unknown,
  options: { keepVersion?: boolean } = {},
): Promise<void> {
  await apiRequest<unknown>(`${resources.pageContent(workspaceId, documentId)}/projection`, {
    method: "PUT",
    body: { payload, ...(options.keepVersion === true ? { keepVersion: true } : {}) },
  });
}
