import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useLayoutEffect, useMemo, useRef, useSyncExternalStore } from "react";
import { collectionPresenceQuery, PresenceBadge, type CollaborationStatus } from "../outside";
import { CollectionEventsWatch, type CollectionEventsOptions, type CollectionSyncStatus } from "./events-watch";
import { browserOnline, onPageSignals } from "./page-signals";
import {
  announceCollectionPresence,
  collectionParticipants,
  collectionPresenceStatus,
  type CollectionPresenceStatus,
} from "./presence";

/* The collection screen's hold on other people's activity: the events poll and presence, as thin React over the sessions. */

/** The events poll of a mounted collection screen; answers its sync status. */
export function useCollectionEvents(
  workspaceId: string,
  collectionId: string,
  options: CollectionEventsOptions,
): CollectionSyncStatus {
  const client = useQueryClient();
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });
  const { enabled, pollMs } = options;
  const watch = useMemo(
    () =>
      new CollectionEventsWatch(client, workspaceId, collectionId, {
        onRemoteEvents: (events) => latest.current.onRemoteEvents(events),
        onExpired: () => latest.current.onExpired(),
      }),
    [client, workspaceId, collectionId],
  );
  useEffect(() => watch.start(), [watch]);
  useEffect(() => {
    watch.setOptions({
      ...(enabled === undefined ? {} : { enabled }),
      ...(pollMs === undefined ? {} : { pollMs }),
      onRemoteEvents: (events) => latest.current.onRemoteEvents(events),
      onExpired: () => latest.current.onExpired(),
    });
  }, [watch, enabled, pollMs]);
  return useSyncExternalStore(
    (listener) => watch.subscribe(listener),
    () => watch.status,
  );
}

const subscribeNetwork = (listener: () => void) => onPageSignals({ network: listener });

/** Announces the viewer while mounted and lists the others present, with the badge's status. */
export function useCollectionPresence(workspaceId: string, collectionId: string, eventsStatus: CollectionSyncStatus) {
  useEffect(() => announceCollectionPresence(workspaceId, collectionId), [workspaceId, collectionId]);
  const list = useQuery(collectionPresenceQuery(workspaceId, collectionId));
  const { refetch } = list;
  useEffect(() => onPageSignals({ focus: () => void refetch({ cancelRefetch: false }) }), [refetch]);
  const online = useSyncExternalStore(subscribeNetwork, browserOnline, () => true);
  const participants = useMemo(() => collectionParticipants(list.data ?? []), [list.data]);
  const status = collectionPresenceStatus({ online, eventsStatus, listError: list.error });
  return { participants, status, known: list.data !== undefined };
}

const BADGE_STATUS: Readonly<Record<CollectionPresenceStatus, CollaborationStatus>> = {
  offline: "offline",
  revoked: "revoked",
  error: "error",
  connecting: "connecting",
  ready: "saved",
};

/** The others present in the collection, in the stacked presence badge with no pending saves. */
export function CollectionPresenceBadge(props: {
  participants: ReturnType<typeof collectionParticipants>;
  status: CollectionPresenceStatus;
}) {
  return <PresenceBadge participants={props.participants} status={BADGE_STATUS[props.status]} unsaved={false} variant="stack" />;
}
