import { announceCollectionPresenceOnce, isApiRequestError, userIdHash, type PresenceParticipant } from "../outside";
import type { CollectionSyncStatus } from "./events-watch";
import { onPageSignals, pageVisible } from "./page-signals";

/* Who else has the collection open: the announcement loop, the people as badge participants, the badge's status. */

export const COLLECTION_PRESENCE_ANNOUNCE_MS = 20_000;

export interface CollectionPerson {
  readonly userId: string;
  readonly displayName: string;
}

/** A person's colour: hsl(H 60% 42%), H the hash of the user id modulo 360. */
export function collectionPresenceColour(userId: string): string {
  return `hsl(${userIdHash(userId) % 360} 60% 42%)`;
}

/** The people present (the service leaves the viewer out) as the presence badge takes them. */
export function collectionParticipants(people: readonly CollectionPerson[]): PresenceParticipant[] {
  return people.map((person, index) => ({
    clientId: index,
    userId: person.userId,
    name: person.displayName,
    color: collectionPresenceColour(person.userId),
  }));
}

export type CollectionPresenceStatus = "offline" | "revoked" | "error" | "connecting" | "ready";

/** The badge's status, from the network, the events poll and the presence list. */
export function collectionPresenceStatus(input: {
  online: boolean;
  eventsStatus: CollectionSyncStatus;
  listError: unknown;
}): CollectionPresenceStatus {
  const { online, eventsStatus, listError } = input;
  if (!online) return "offline";
  const listStatus = isApiRequestError(listError) ? listError.status : null;
  if (listStatus === 403 || listStatus === 404) return "revoked";
  if (eventsStatus === "error" || (listError !== null && listError !== undefined)) return "error";
  if (eventsStatus === "connecting") return "connecting";
  return "ready";
}

/**
 * Announces the viewer in a collection at once, every 20 s and whenever the window gains focus, each time only
 * while the page is visible; failures are ignored. The answer stops the loop.
 */
export function announceCollectionPresence(workspaceId: string, collectionId: string): () => void {
  const announce = () => {
    if (pageVisible()) announceCollectionPresenceOnce(workspaceId, collectionId).catch(() => undefined);
  };
  announce();
  const timer = setInterval(announce, COLLECTION_PRESENCE_ANNOUNCE_MS);
  const stopSignals = onPageSignals({ focus: announce });
  return () => {
    clearInterval(timer);
    stopSignals();
  };
}
