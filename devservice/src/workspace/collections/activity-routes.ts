import { routePath, type Route } from "../../router.js";
import { COLLECTION_LIMITS, collectionEventsQuerySchema } from "../contract.js";
import { isoNow } from "../deps.js";
import { noContent, ok, readQuery } from "../request.js";
import { memberName } from "../store.js";
import { readEvents } from "./events.js";
import type { CollectionContext } from "./context.js";

const EVENTS_PAGE_DEFAULT = 100;
const PRESENCE_TTL_MS = COLLECTION_LIMITS.presenceTtlSeconds * 1000;

/** Who changed the collection and who has it open: change events and presence. */
export function activityRoutes(c: CollectionContext): Route[] {
  const { deps, store, open } = c;
  return [
    {
      method: "GET",
      path: routePath("collectionEvents"),
      handler: (ctx) => {
        const opened = open(ctx);
        const query = readQuery(ctx, collectionEventsQuerySchema);
        const page = readEvents(store, opened.document.id, query.cursor, query.limit ?? EVENTS_PAGE_DEFAULT, deps.now());
        ok(ctx, {
          collectionId: opened.document.id,
          events: page.events.map(({ seq, kind, recordId, generation, actorId, createdAt }) => ({
            seq,
            kind,
            recordId,
            generation,
            actorId,
            createdAt,
          })),
          hasMore: page.hasMore,
          nextCursor: page.nextCursor,
        });
      },
    },
    {
      method: "GET",
      path: routePath("collectionPresence"),
      handler: (ctx) => {
        const opened = open(ctx);
        const since = deps.now() - PRESENCE_TTL_MS;
        const people = store.collectionPresence
          .group(opened.document.id)
          .filter((entry) => entry.userId !== opened.access.user.sub && Date.parse(entry.lastSeenAt) >= since)
          .sort((a, b) => b.lastSeenAt.localeCompare(a.lastSeenAt))
          .slice(0, COLLECTION_LIMITS.presenceListMax)
          .map((entry) => ({
            userId: entry.userId,
            displayName: memberName(store, opened.access.workspace.id, entry.userId) ?? "Pessoa",
            lastSeenAt: entry.lastSeenAt,
          }));
        ok(ctx, { collectionId: opened.document.id, people });
      },
    },
    {
      method: "POST",
      path: routePath("collectionPresence"),
      handler: (ctx) => {
        const opened = open(ctx);
        const now = deps.now();
        const userId = opened.access.user.sub;
        store.collectionPresence.deleteWhere((entry) => Date.parse(entry.lastSeenAt) < now - PRESENCE_TTL_MS);
        store.collectionPresence.put({ collectionId: opened.document.id, userId, lastSeenAt: isoNow(deps) });
        noContent(ctx);
      },
    },
  ];
}
