// @vitest-environment happy-dom
import { QueryClient } from "@tanstack/react-query";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createSessionWatch } from "../../frame/session/session-watch";
import { createAppRouter } from "./router";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the signed-in start at the workspace list", () => {
  it("asks for the workspaces while the list's code loads, before the screen renders", async () => {
    const asked: string[] = [];
    vi.stubGlobal("fetch", async (url: string) => {
      asked.push(new URL(url).pathname);
      return new Response(JSON.stringify({ workspaces: [] }), { headers: { "Content-Type": "application/json" } });
    });
    window.history.replaceState(null, "", "/");
    const session = createSessionWatch();
    session.update({ isLoading: false, isAuthenticated: true, authHeadersReady: true, identityKey: "desktop:ana" });

    // The router resolves the route, its data and its code; nothing is rendered.
    await createAppRouter(session, new QueryClient()).load();

    expect(asked.filter((path) => path.endsWith("/workspaces"))).toHaveLength(1);
  });
});
