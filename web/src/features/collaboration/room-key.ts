import type { CollaborationMode } from "./outside";

export type RoomKind = "page" | "board";

export interface RoomIdentity {
  workspaceId: string;
  documentId: string;
  generation: number;
  contentSchemaVersion: number;
  kind: RoomKind;
  mode: CollaborationMode;
  userId: string;
}

/** One pooled connection per document, lineage, schema, kind, mode and user. */
export function roomKey(room: RoomIdentity): string {
  return [room.workspaceId, room.documentId, room.generation, room.contentSchemaVersion, room.kind, room.mode, room.userId].join(
    ":",
  );
}
