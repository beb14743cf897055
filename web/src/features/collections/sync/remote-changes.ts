import type { QueryClient } from "@tanstack/react-query";
import { cacheEffects, collectionRecordQuery, queryKeys, type CollectionEvent } from "../outside";

/*
 * What other people's changes cost the screen: the records the events name are read one by one and put in
 * place in the lists loaded, which are kept, so that a change costs the same however many pages are loaded. A
 * change the screen cannot place by itself (a new or restored record, whose place in the view's order only the
 * service knows; the collection's fields or views) reads everything shown again.
 */

export type RemoteChangePlan =
  { reload: true } | { reload: false; updated: readonly string[]; trashed: readonly string[]; bodies: readonly string[] };

/**
 * What a batch of events asks of the screen with `shownPages` pages of records on screen: the records named are
 * read one by one only while that takes fewer requests than reading those pages again.
 */
export function planRemoteChanges(events: readonly CollectionEvent[], shownPages: number): RemoteChangePlan {
  const updated = new Set<string>();
  const trashed = new Set<string>();
  const bodies = new Set<string>();
  for (const event of events) {
    if (event.recordId === null) return { reload: true };
    switch (event.kind) {
      case "record.updated":
        updated.add(event.recordId);
        break;
      case "record.deleted":
        trashed.add(event.recordId);
        break;
      case "body.saved":
        bodies.add(event.recordId);
        break;
      case "record.created":
      case "record.restored":
      case "schema.changed":
        return { reload: true };
    }
  }
  // A record trashed after its update needs no read.
  for (const id of trashed) updated.delete(id);
  if (updated.size > shownPages) return { reload: true };
  return { reload: false, updated: [...updated], trashed: [...trashed], bodies: [...bodies] };
}

/** The most pages of records any list of the collection on screen holds. */
function shownPages(client: QueryClient, workspaceId: string, collectionId: string): number {
  const lists = client.getQueryCache().findAll({
    queryKey: queryKeys.collectionRecords(workspaceId, collectionId),
    predicate: (query) => query.getObserversCount() > 0,
  });
  return Math.max(
    0,
    ...lists.map((query) => {
      const data = query.state.data as { pages?: unknown } | undefined;
      return Array.isArray(data?.pages) ? data.pages.length : 0;
    }),
  );
}

/**
 * Brings the cache up to other people's changes by the plan; `reload` reads everything shown again. A record
 * that cannot be read (moved to the trash or out of reach meanwhile) sends the screen to `reload` too.
 */
export async function applyRemoteChanges(
  client: QueryClient,
  workspaceId: string,
  collectionId: string,
  events: readonly CollectionEvent[],
  reload: () => Promise<void>,
): Promise<void> {
  const plan = planRemoteChanges(events, shownPages(client, workspaceId, collectionId));
  if (plan.reload) return reload();
  if (plan.trashed.length > 0)
    await cacheEffects.recordsTrashedElsewhere(client, workspaceId, collectionId, new Set(plan.trashed));
  for (const id of plan.bodies) {
    if (!plan.trashed.includes(id))
      void client.invalidateQueries({ queryKey: queryKeys.collectionRecordBody(workspaceId, collectionId, id) });
  }
  const reads = await Promise.allSettled(
    plan.updated.map((id) => client.fetchQuery({ ...collectionRecordQuery(workspaceId, collectionId, id), staleTime: 0 })),
  );
  for (const read of reads) {
    if (read.status === "rejected") return reload();
    await cacheEffects.recordChangedElsewhere(client, workspaceId, collectionId, read.value.record);
  }
}
