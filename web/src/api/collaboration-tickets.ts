import type { CollaborationMode } from "@vindra/contract";
import { headerProviderTurn } from "./client/auth-headers";
import { apiRequest } from "./client/request";
import { resources } from "./resources";

/*
 * A page's first collaboration ticket, asked for by the page's route while the page's code is still arriving:
 * its answer carries the whole shared page, the largest read of a page's open. The page's room takes it for
 * its first connection instead of asking again. None is asked for a page whose room the window already holds,
 * and one is taken only by the identity that asked, for the same page and mode, within a few seconds.
 */

const FRESH_MS = 15_000;

export interface TicketRequest {
  mode: CollaborationMode;
  includePageState: boolean;
}

interface Ahead {
  workspaceId: string;
  documentId: string;
  mode: CollaborationMode;
  turn: number;
  answer: Promise<unknown>;
  expiry: ReturnType<typeof setTimeout>;
}

let ahead: Ahead | null = null;
let holdsRoom: (documentId: string) => boolean = () => false;

/** The window's rooms tell which pages they hold: those reuse their room and need no ticket. */
export function registerRoomHolder(holds: (documentId: string) => boolean): void {
  holdsRoom = holds;
}

/** The service's answer to a ticket request, the whole body as it came. */
export function postCollaborationTicket(workspaceId: string, documentId: string, body: TicketRequest): Promise<unknown> {
  return apiRequest<unknown>(resources.collaborationTicket(workspaceId, documentId), { method: "POST", body });
}

function drop(): void {
  if (ahead !== null) clearTimeout(ahead.expiry);
  ahead = null;
}

/** Asks now for the ticket a page's room will ask for first. */
export function askTicketAhead(workspaceId: string, documentId: string, mode: CollaborationMode): void {
  const turn = headerProviderTurn();
  if (holdsRoom(documentId)) return;
  if (ahead?.documentId === documentId && ahead.mode === mode && ahead.turn === turn) return;
  drop();
  const answer = postCollaborationTicket(workspaceId, documentId, { mode, includePageState: true });
  // Its failure is the room's to meet, if the room takes it.
  answer.catch(() => undefined);
  // Unclaimed, it goes: the page was left before its room opened, and its state is the size of the page.
  const expiry = setTimeout(drop, FRESH_MS);
  ahead = { workspaceId, documentId, mode, turn, answer, expiry };
}

/** The ticket asked for ahead of this request, once; null when none matches. */
export function takeTicketAhead(workspaceId: string, documentId: string, request: TicketRequest): Promise<unknown> | null {
  const taken = ahead;
  if (
    taken === null ||
    !request.includePageState ||
    taken.workspaceId !== workspaceId ||
    taken.documentId !== documentId ||
    taken.mode !== request.mode ||
    taken.turn !== headerProviderTurn()
  ) {
    return null;
  }
  drop();
  return taken.answer;
}
