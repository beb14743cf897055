import { routePath, type Route } from "../router.js";
import { workspaceAccess } from "./access.js";
import { documentNotificationsQuerySchema, markNotificationsReadInputSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { ok, readInput, readQuery } from "./request.js";
import { notification } from "./views.js";

const DEFAULT_LIMIT = 20;

export function notificationRoutes(deps: Deps): Route[] {
  const { store } = deps;
  const mine = (workspaceId: string, userId: string) =>
    store.notifications
      .filter(
        (n) => n.workspaceId === workspaceId && n.recipientId === userId && store.documents.get(n.documentId)?.deletedAt === null,
      )
      .sort((a, b) => b.createdAt.localeCompare(a.createdAt));
  const unread = (workspaceId: string, userId: string) => mine(workspaceId, userId).filter((n) => n.readAt === null).length;

  return [
    {
      method: "GET",
      path: routePath("notifications"),
      handler: (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const query = readQuery(ctx, documentNotificationsQuerySchema);
        const all = mine(access.workspace.id, access.user.sub);
        const offset = query.offset ?? 0;
        const limit = query.limit ?? DEFAULT_LIMIT;
        ok(ctx, {
          notifications: all.slice(offset, offset + limit).map((n) => notification(store, n)),
          unreadCount: all.filter((n) => n.readAt === null).length,
          hasMore: offset + limit < all.length,
        });
      },
    },
    {
      method: "POST",
      path: routePath("notificationsRead"),
      handler: async (ctx) => {
        const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
        const input = await readInput(ctx, markNotificationsReadInputSchema);
        const ids = new Set((input.ids ?? []).map((id) => id.toLowerCase()));
        const at = isoNow(deps);
        for (const entry of mine(access.workspace.id, access.user.sub)) {
          if (entry.readAt === null && (input.all === true || ids.has(entry.id)))
            store.notifications.put({ ...entry, readAt: at });
        }
        ok(ctx, { unreadCount: unread(access.workspace.id, access.user.sub) });
      },
    },
  ];
}
