import { HttpError } from "../../http.js";
import { COLLECTION_LIMITS, type CollectionEventKind } from "../contract.js";
import type { StoredCollectionEvent, WorkspaceStore } from "../store.js";
import { changeState, stateOf } from "./state.js";

/*
 * The change events of a collection: a numbered log that keeps the last 1,000 events of the last 7 days.
 * Readers follow it with a cursor; a cursor behind what is kept has missed events and is told so.
 */

const DAY_MS = 86_400_000;

export interface EventsPage {
  readonly events: StoredCollectionEvent[];
  readonly hasMore: boolean;
  readonly nextCursor: string;
}

export function recordEvent(
  store: WorkspaceStore,
  collectionId: string,
  event: { kind: CollectionEventKind; recordId: string | null; generation: number | null; actorId: string; at: string },
  now: number,
): void {
  const { lastSeq } = changeState(store, collectionId, (state) => ({ ...state, lastSeq: state.lastSeq + 1 }));
  store.collectionEvents.put({
    collectionId,
    seq: lastSeq,
    kind: event.kind,
    recordId: event.recordId,
    generation: event.generation,
    actorId: event.actorId,
    createdAt: event.at,
  });
  dropOldEvents(store, collectionId, now);
}

/** The events of a collection still kept, oldest first. */
const eventsOf = (store: WorkspaceStore, collectionId: string): StoredCollectionEvent[] =>
  store.collectionEvents.group(collectionId).sort((a, b) => a.seq - b.seq);

/** Lets go of the events beyond the newest 1,000 and of those older than 7 days. */
function dropOldEvents(store: WorkspaceStore, collectionId: string, now: number): void {
  const oldest = now - COLLECTION_LIMITS.eventsRetentionDays * DAY_MS;
  const own = eventsOf(store, collectionId);
  const excess = own.length - COLLECTION_LIMITS.eventsPerCollection;
  const dropped = own.filter((event, index) => index < excess || Date.parse(event.createdAt) < oldest);
  if (dropped.length === 0) return;
  const through = Math.max(...dropped.map((event) => event.seq));
  changeState(store, collectionId, (state) => ({ ...state, droppedThroughSeq: Math.max(state.droppedThroughSeq, through) }));
  for (const event of dropped) store.collectionEvents.delete(`${collectionId}/${event.seq}`);
}

function encodeCursor(collectionId: string, seq: number): string {
  return Buffer.from(JSON.stringify({ c: collectionId, s: seq })).toString("base64url");
}

function decodeCursor(collectionId: string, cursor: string): number {
  let value: unknown;
  try {
    value = JSON.parse(Buffer.from(cursor, "base64url").toString("utf8"));
  } catch {
    value = null;
  }
  const parsed = value as { c?: unknown; s?: unknown } | null;
  if (parsed === null || typeof parsed !== "object" || parsed.c !== collectionId || !Number.isSafeInteger(parsed.s)) {
    throw new HttpError(400, "INVALID_INPUT", "Cursor de eventos inválido.");
  }
  return parsed.s as number;
}

const expired = () => new HttpError(410, "COLLECTION_EVENTS_EXPIRED", "Os eventos depois deste cursor não estão mais guardados.");

/**
 * Events after the cursor, oldest first. Without a cursor, the latest events and a cursor at the end of the
 * log, so that a new reader starts from now.
 */
export function readEvents(
  store: WorkspaceStore,
  collectionId: string,
  cursor: string | undefined,
  limit: number,
  now: number,
): EventsPage {
  dropOldEvents(store, collectionId, now);
  const state = stateOf(store, collectionId);
  const own = eventsOf(store, collectionId);
  if (cursor === undefined) {
    return { events: own.slice(-limit), hasMore: false, nextCursor: encodeCursor(state.id, state.lastSeq) };
  }
  const after = decodeCursor(state.id, cursor);
  // Behind what is kept, or ahead of the log (a cursor from before the collection's data was replaced).
  if (after < state.droppedThroughSeq || after > state.lastSeq) throw expired();
  const newer = own.filter((event) => event.seq > after);
  const events = newer.slice(0, limit);
  return {
    events,
    hasMore: newer.length > events.length,
    nextCursor: encodeCursor(state.id, events.at(-1)?.seq ?? after),
  };
}
