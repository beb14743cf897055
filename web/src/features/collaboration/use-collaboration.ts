import { useEffect, useState } from "react";
import { collaborationAddress } from "./address";
import { CollaborationClient, type CollaborationStatus } from "./client";
import { apiBaseUrl, registerSessionCleanup, useAuth, type CollaborationMode } from "./outside";
import { RoomPool } from "./pool";
import type { PresenceParticipant } from "./presence";
import { roomKey, type RoomKind } from "./room-key";
import { requestCollaborationTicket } from "./ticket";

/** What a page host sees of its room. */
export interface Room {
  client: CollaborationClient | null;
  enabled: boolean;
  authPending: boolean;
  status: CollaborationStatus;
  pending: number;
  presence: PresenceParticipant[];
  seedAllowed: boolean;
  seeded: boolean;
  synced: boolean;
  documentReady: boolean;
  seedConflict: boolean;
  error: string | null;
}

const DISABLED: Room = {
  client: null,
  enabled: false,
  authPending: false,
  status: "idle",
  pending: 0,
  presence: [],
  seedAllowed: false,
  seeded: false,
  synced: false,
  documentReady: false,
  seedConflict: false,
  error: null,
};

/** The window's one pool of page rooms; the session empties it when it ends. */
export const roomPool = new RoomPool();
registerSessionCleanup(() => roomPool.clear());

export interface CollaborationTarget {
  workspaceId: string;
  id: string;
  generation: number;
  contentSchemaVersion: number;
}

/** The user's name in presence: the signed-in name, else a neutral one. */
const presenceName = (name: string | undefined) => name?.trim() || "Pessoa do Vindra";

export interface RoomOptions {
  /** "page" when missing: pages share pooled connections, a board has its own. */
  kind?: RoomKind;
  /** A board's sequence as loaded; a new value (a reload) opens a new connection. */
  initialLastSeq?: number;
}

/** The document's room while the host is open (a page's from the pool), with its state as events report it. */
export function useCollaboration(
  document: CollaborationTarget,
  mode: CollaborationMode,
  enabled = true,
  options: RoomOptions = {},
): Room {
  const kind = options.kind ?? "page";
  const initialLastSeq = options.initialLastSeq;
  const auth = useAuth();
  const user = auth.user;
  const active = enabled && auth.authHeadersReady && user !== null;
  const [room, setRoom] = useState<Room>(DISABLED);

  useEffect(() => {
    if (!active || user === null) return;
    const key = roomKey({
      workspaceId: document.workspaceId,
      documentId: document.id,
      generation: document.generation,
      contentSchemaVersion: document.contentSchemaVersion,
      kind,
      mode,
      userId: user.sub,
    });
    const acquired = roomPool.acquire(
      key,
      kind === "page",
      () =>
        new CollaborationClient({
          workspaceId: document.workspaceId,
          documentId: document.id,
          generation: document.generation,
          mode,
          kind,
          ...(initialLastSeq === undefined ? {} : { initialLastSeq }),
          user: { id: user.sub, name: presenceName(user.name) },
          address: collaborationAddress(apiBaseUrl, window.location.origin),
          apiBase: apiBaseUrl,
          windowOrigin: window.location.origin,
          requestTicket: (input) => requestCollaborationTicket(document.workspaceId, document.id, input),
        }),
    );
    const { client } = acquired;
    const snapshot = (previous: Room): Room => {
      const status = client.status;
      return {
        client,
        enabled: true,
        authPending: false,
        status,
        pending: client.pendingCount,
        presence: client.getPresence(),
        seedAllowed: previous.seedAllowed && !client.seeded,
        seeded: client.seeded,
        synced: previous.synced || client.synced || status === "saving" || status === "saved" || status === "offline",
        documentReady:
          previous.documentReady || client.documentReady || (client.seeded && (status === "saving" || status === "saved")),
        seedConflict: previous.seedConflict || client.seedConflict,
        error: client.lastError,
      };
    };
    setRoom(snapshot({ ...DISABLED, enabled: true }));
    const refresh = () => setRoom((previous) => snapshot(previous));
    const offs = [
      client.on("status", refresh),
      client.on("presence", (presence) => setRoom((previous) => ({ ...previous, presence }))),
      client.on("bootstrap", refresh),
      client.on("seedAllowed", () => setRoom((previous) => ({ ...snapshot(previous), seedAllowed: !client.seeded }))),
      client.on("seedConflict", refresh),
      client.on("seeded", () => setRoom((previous) => ({ ...snapshot(previous), seedAllowed: false, seeded: true }))),
      client.on("error", (event) => {
        if (event.fatal) setRoom((previous) => ({ ...snapshot(previous), error: event.message }));
      }),
    ];
    client.connect();
    return () => {
      for (const off of offs) off();
      acquired.release();
      setRoom(DISABLED);
    };
  }, [
    active,
    user?.sub,
    user?.name,
    document.workspaceId,
    document.id,
    document.generation,
    document.contentSchemaVersion,
    mode,
    kind,
    initialLastSeq,
  ]);

  if (!active) return { ...DISABLED, authPending: enabled && (auth.isLoading || (user !== null && !auth.authHeadersReady)) };
  return room;
}
