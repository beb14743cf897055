// @vitest-environment happy-dom
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AuthContextValue } from "../../frame/session/auth-context";
import { SIGNED_OUT, type SessionStatus } from "../../frame/session/session-status";

// Counts the loads of the list's code.
const listCode = vi.hoisted(() => ({ loads: 0 }));
vi.mock("../../features/workspace/workspace-list-page", async (original) => {
  listCode.loads += 1;
  return original();
});

const LOADING: SessionStatus = { ...SIGNED_OUT, isLoading: true };
const READY: SessionStatus = { isLoading: false, isAuthenticated: true, authHeadersReady: true, identityKey: "desktop:ana" };

function auth(status: SessionStatus): AuthContextValue {
  return {
    authMethod: status.isAuthenticated ? "desktop" : null,
    user: status.isAuthenticated ? { id: "ana", sub: "ana", name: "Ana" } : null,
    isAuthenticated: status.isAuthenticated,
    isLoading: status.isLoading,
    authHeadersReady: status.authHeadersReady,
    error: null,
    loginWithRedirect: async () => undefined,
    logout: async () => undefined,
  };
}

let root: Root | null = null;

afterEach(() => {
  root?.unmount();
  root = null;
  listCode.loads = 0;
  vi.unstubAllGlobals();
});

/**
 * The main page at `path`, its modules loaded afresh so that each case loads the list's code anew, with every
 * request it makes noted. `show` draws the page's router under a session status, in one commit.
 */
async function startAt(path: string, queryClient: QueryClient) {
  vi.resetModules();
  const [{ AppRouter }, routes, { workspacesQuery }, { AuthContext }, { SessionStatusProvider }, { createSessionWatch }] =
    await Promise.all([
      import("./app-router"),
      import("./router"),
      import("../../api/reads"),
      import("../../frame/session/auth-context"),
      import("../../frame/session/session-status"),
      import("../../frame/session/session-watch"),
    ]);
  const asked: string[] = [];
  vi.stubGlobal("fetch", async (url: string) => {
    asked.push(new URL(url).pathname);
    return new Response(JSON.stringify({ workspaces: [] }), { headers: { "Content-Type": "application/json" } });
  });
  window.history.replaceState(null, "", path);
  const show = (status: SessionStatus) => {
    root ??= createRoot(document.body.appendChild(document.createElement("div")));
    flushSync(() =>
      root!.render(
        <QueryClientProvider client={queryClient}>
          <AuthContext.Provider value={auth(status)}>
            <SessionStatusProvider value={status}>
              <AppRouter />
            </SessionStatusProvider>
          </AuthContext.Provider>
        </QueryClientProvider>,
      ),
    );
  };
  return { asked, show, routes, workspacesKey: workspacesQuery().queryKey, createSessionWatch };
}

const settle = () => new Promise((resolve) => setTimeout(resolve));
// The list's code is compiled on first load, slowly on a busy machine.
const CODE_LOAD = { timeout: 15_000 };

describe("the main page's start", () => {
  // First: no case before it has loaded the list's code.
  it("loads none of the list and reads nothing when nobody is signed in", async () => {
    const queryClient = new QueryClient();
    const { asked, show } = await startAt("/", queryClient);
    show(LOADING);
    show(SIGNED_OUT);
    await vi.waitFor(() => expect(window.location.pathname).toBe("/login"), CODE_LOAD);
    await settle();
    expect(listCode.loads).toBe(0);
    expect(asked).toEqual([]);
    expect(queryClient.getQueryCache().getAll()).toEqual([]);
  });

  it("reads the list in the commit that has the request headers, before the gate opens, and only once", async () => {
    const queryClient = new QueryClient();
    const { asked, show, workspacesKey } = await startAt("/", queryClient);
    show(LOADING);
    await settle();
    expect(listCode.loads).toBe(0);

    // The gate goes on only once this commit is over; the read is already under way.
    show(READY);
    expect(queryClient.isFetching({ queryKey: workspacesKey })).toBe(1);

    await vi.waitFor(() => expect(queryClient.getQueryData(workspacesKey)).toEqual([]), CODE_LOAD);
    await settle();
    expect(asked.filter((path) => path.endsWith("/workspaces"))).toHaveLength(1);
  });
});

describe("the list ahead of the gate", () => {
  // The gate never opens here: whatever comes, comes ahead of it.
  it.each([
    ["/", false, true, []],
    ["/", true, true, ["/api/workspaces"]],
    ["/login", true, false, []],
  ])("at %s, the headers ready: %s, asks for the list's code: %s, and reads %j", async (path, ready, code, reads) => {
    const { asked, routes, createSessionWatch } = await startAt(path, new QueryClient());
    const router = routes.createAppRouter(createSessionWatch(), new QueryClient());
    const chunks = vi.spyOn(router, "loadRouteChunk");
    routes.startListAhead(router, new QueryClient(), ready);
    expect(chunks.mock.calls.some(([route]) => route.id === "/_authenticated/")).toBe(code);
    await vi.waitFor(() => expect(asked).toEqual(reads), CODE_LOAD);
    await settle();
    expect(asked).toEqual(reads);
  });
});
