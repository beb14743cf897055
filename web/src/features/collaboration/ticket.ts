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

/** What readers of a shared page see: the editor's content, written beside the shared document. */
export async function putPageProjection(workspaceId: string, documentId: string, payload: unknown): Promise<void> {
  await apiRequest<unknown>(`${resources.pageContent(workspaceId, documentId)}/projection`, { method: "PUT", body: { payload } });
}
