import { randomUUID } from "node:crypto";
import type { Route } from "../router.js";
import { createFeedbackInputSchema, updateAccountPreferencesSchema } from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";

export function accountRoutes(deps: Deps): Route[] {
  const { store } = deps;
  return [
    {
      method: "GET",
      path: "/api/account/preferences",
      handler: (ctx) => ok(ctx, { locale: store.preferences.get(deps.bearers.user(ctx).sub) ?? null }),
    },
    {
      method: "PATCH",
      path: "/api/account/preferences",
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, updateAccountPreferencesSchema);
        store.preferences.set(user.sub, input.locale);
        ok(ctx, { locale: input.locale });
      },
    },
    {
      method: "POST",
      path: "/api/feedback",
      handler: async (ctx) => {
        const user = deps.bearers.user(ctx);
        const input = await readInput(ctx, createFeedbackInputSchema);
        store.feedback.set(randomUUID(), {
          userId: user.sub,
          kind: input.kind,
          message: input.message,
          path: input.path ?? null,
          createdAt: isoNow(deps),
        });
        noContent(ctx);
      },
    },
  ];
}
