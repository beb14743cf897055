import {
  apiRequest,
  collaborationTicketSchema,
  issueCollaborationTicketInputSchema,
  postCollaborationTicket,
  resources,
  takeTicketAhead,
  type CollaborationMode,
  type CollaborationTicket,
} from "./outside";

/**
 * A ticket for one connection to a document's room of `generation`, checked against the contract: the one the
 * page's route asked for ahead when it matches, else (or when that one failed) asked for now.
 */
export async function requestCollaborationTicket(
  workspaceId: string,
  documentId: string,
  generation: number,
  input: { mode: CollaborationMode; includePageState: boolean },
): Promise<CollaborationTicket> {
  issueCollaborationTicketInputSchema.parse(input);
  const ahead = takeTicketAhead(workspaceId, documentId, input);
  if (ahead !== null) {
    try {
      const ticket = collaborationTicketSchema.parse(await ahead);
      // One issued before the page was replaced carries the old page, which the room would merge into the new one.
      if (ticket.generation === generation) return ticket;
    } catch {
      // Asked again below; a refusal then is the room's to show.
    }
  }
  return collaborationTicketSchema.parse(await postCollaborationTicket(workspaceId, documentId, input));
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
  await apiRequest<unknown>(resources.pageProjection(workspaceId, documentId), {
    method: "PUT",
    body: { payload, ...(options.keepVersion === true ? { keepVersion: true } : {}) },
  });
}
