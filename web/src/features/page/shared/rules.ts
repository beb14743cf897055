import type { JSONContent } from "@tiptap/core";
import type { PageSaveState } from "../editor/meta-line";
import type { PersistenceSaveState } from "../persistence/page-persistence";
import type { RoomSnapshot } from "../outside";

/** The room as the page shows it: open or not, and what it reports. */
export interface PageRoomView extends RoomSnapshot {
  enabled: boolean;
  /** The session's headers are not ready yet: the page says it is checking the session. */
  authPending: boolean;
}

/* When a page leaves the saving mode for the shared document, and what it shows meanwhile. */

export type SwitchDecision = "switch" | "stay-local" | "wait";

/**
 * In the saving mode, after every change of the room or of content readiness: a seeded room takes over once
 * its document is ready, unless the user already edited in this tab; an unseeded one once this client may
 * seed it with the loaded content, which must be the page as read from the service (`seedReady`).
 */
export function switchDecision(
  room: Pick<PageRoomView, "enabled" | "status" | "seeded" | "documentReady" | "seedAllowed">,
  seedReady: boolean,
  edited: boolean,
): SwitchDecision {
  if (!room.enabled || room.status === "revoked") return "wait";
  if (room.seeded) {
    if (!room.documentReady) return "wait";
    return edited ? "stay-local" : "switch";
  }
  return seedReady && room.seedAllowed ? "switch" : "wait";
}

/**
 * Whether the page's stored content is worth reading yet. A seeded room takes over without it, and on a long
 * page it is the largest read beside the room's own; the saving mode needs it once it shows (no room, a room
 * that failed or took too long) and a room nobody seeded needs it as the seed. A draft never confirmed is
 * weighed against it at once, elsewhere.
 */
export function storedContentWanted(
  room: Pick<PageRoomView, "enabled" | "authPending" | "status" | "documentReady">,
  savingSettled: boolean,
): boolean {
  if (savingSettled) return true;
  if (!room.enabled) return !room.authPending;
  if (room.status === "idle" || room.status === "connecting") return false;
  return !room.documentReady;
}

/**
 * Whether a page in the saving mode will stay there for now: no room, a room that failed or went away, a
 * tab that keeps its own edits, or a room that waits for a seed: someone else's, or this tab's when the
 * page's stored copy could not be read (`readFailed`), which leaves this tab nothing to seed it with.
 */
export function savingModeSettled(
  room: Pick<PageRoomView, "enabled" | "authPending" | "status" | "seeded" | "seedAllowed">,
  stayLocal: boolean,
  readFailed: boolean,
): boolean {
  if (!room.enabled) return !room.authPending;
  if (stayLocal || room.status === "error" || room.status === "revoked" || room.status === "offline") return true;
  return room.status === "syncing" && !room.seeded && (!room.seedAllowed || readFailed);
}

/** The meta line's state: the saving mode's own, or the room's in collaborative mode. */
export function displayedSaveState(
  collaborative: boolean,
  saving: PersistenceSaveState,
  room: Pick<PageRoomView, "status" | "unsaved" | "seedConflict">,
): PageSaveState {
  if (!collaborative) return saving;
  if (room.seedConflict) return "error";
  if (room.status === "saved" && !room.unsaved) return "saved";
  if (room.status === "offline") return "offline";
  if (room.status === "error" || room.status === "revoked") return "error";
  return "saving";
}

const isEmptyParagraph = (node: JSONContent | undefined) =>
  node?.type === "paragraph" && (node.content === undefined || node.content.length === 0);

/** Whether seed content would put nothing into the shared document. */
export function isEmptySeed(content: { html: string; json?: unknown } | null): boolean {
  if (content === null) return true;
  const json = content.json;
  if (typeof json === "object" && json !== null && !Array.isArray(json)) {
    const children = (json as JSONContent).content;
    return !Array.isArray(children) || children.length === 0 || (children.length === 1 && isEmptyParagraph(children[0]));
  }
  return content.html.replace(/<p(\s[^>]*)?>\s*(<br\s*\/?>)?\s*<\/p>/gi, "").trim() === "";
}
