import { collaborationAddress } from "./address";
import { BoardRoom } from "./board-room";
import { apiBaseUrl, registerRoomHolder, registerSessionCleanup, useAuth, type CollaborationMode } from "./outside";
import { PageRoom, type RoomUser } from "./page-room";
import { RoomPool, type Acquired } from "./pool";
import { roomKey } from "./room-key";
import { requestCollaborationTicket } from "./ticket";

/* Where hosts open a document's room: pages from the window's pool, boards each their own. */

/** The window's one pool of page rooms; the session empties it when it ends. */
export const roomPool = new RoomPool();
registerSessionCleanup(() => roomPool.clear());
registerRoomHolder((documentId) => roomPool.holds(documentId));

export interface CollaborationTarget {
  workspaceId: string;
  id: string;
  generation: number;
  contentSchemaVersion: number;
}

/** The user's name in presence: the signed-in name, else a neutral one. */
const presenceName = (name: string | null | undefined) => name?.trim() || "Pessoa do Vindra";

function connection(document: CollaborationTarget, mode: CollaborationMode, user: RoomUser) {
  return {
    workspaceId: document.workspaceId,
    documentId: document.id,
    generation: document.generation,
    mode,
    user,
    address: collaborationAddress(apiBaseUrl, window.location.origin),
    apiBase: apiBaseUrl,
    windowOrigin: window.location.origin,
    requestTicket: (input: { mode: CollaborationMode; includePageState: boolean }) =>
      requestCollaborationTicket(document.workspaceId, document.id, document.generation, input),
  };
}

/** The page's room from the pool (a new one when none can be reused), connecting. */
export function openPageRoom(document: CollaborationTarget, mode: CollaborationMode, user: RoomUser): Acquired {
  const key = roomKey({
    workspaceId: document.workspaceId,
    documentId: document.id,
    generation: document.generation,
    contentSchemaVersion: document.contentSchemaVersion,
    kind: "page",
    mode,
    userId: user.id,
  });
  const acquired = roomPool.acquire(key, () => new PageRoom(connection(document, mode, user)));
  acquired.room.connect();
  return acquired;
}

/** A board's own room, from the sequence it was loaded at; the board session connects and closes it. */
export function openBoardRoom(
  document: CollaborationTarget,
  mode: CollaborationMode,
  user: RoomUser,
  lastSeq: number,
): BoardRoom {
  return new BoardRoom({ ...connection(document, mode, user), initialLastSeq: lastSeq });
}

export interface RoomAccess {
  /** Who the rooms are opened for; null while no rooms may be opened. */
  user: RoomUser | null;
  /** The session's headers are not ready yet: the host says it is checking the session. */
  authPending: boolean;
}

/** Rooms open only for a signed-in user whose request headers are ready. */
export function useRoomAccess(enabled = true): RoomAccess {
  const auth = useAuth();
  const user = auth.user;
  if (enabled && auth.authHeadersReady && user !== null)
    return { user: { id: user.sub, name: presenceName(user.name) }, authPending: false };
  return { user: null, authPending: enabled && (auth.isLoading || (user !== null && !auth.authHeadersReady)) };
}
