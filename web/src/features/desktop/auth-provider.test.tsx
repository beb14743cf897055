// @vitest-environment happy-dom
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useAuth } from "../../frame/session/auth-context";

type Invoke = (command: string, args?: object) => Promise<unknown>;

const shown: string[] = [];

function SignedInName() {
  const { user, isLoading } = useAuth();
  const text = isLoading ? "loading" : (user?.name ?? "nobody");
  shown.push(text);
  return <p>{text}</p>;
}

afterEach(() => {
  vi.restoreAllMocks();
  delete window.__VINDRA__;
});

describe("the desktop session of a page", () => {
  // Answered before the provider first renders, its first render is signed in: the router's gate then
  // opens without waiting for another render.
  it("is asked once, as the page's code starts, and a provider rendered after the answer starts from it", async () => {
    vi.stubGlobal("IS_REACT_ACT_ENVIRONMENT", true);
    const invoke = vi.fn<Invoke>(async (command) =>
      command === "desktop_auth_session" ? { user: { sub: "ana", name: "Ana", email: null, picture: null } } : null,
    );
    window.__VINDRA__ = { invoke, listen: vi.fn() } as unknown as NonNullable<typeof window.__VINDRA__>;
    const { AuthProvider } = await import("./auth-provider");
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith("desktop_auth_session", {}));
    await act(async () => invoke.mock.results[0]!.value);

    const element = document.createElement("div");
    const root = createRoot(element);
    await act(async () =>
      root.render(
        <StrictMode>
          <QueryClientProvider client={new QueryClient()}>
            <AuthProvider>
              <SignedInName />
            </AuthProvider>
          </QueryClientProvider>
        </StrictMode>,
      ),
    );

    expect(element.textContent).toBe("Ana");
    expect(shown).not.toContain("loading");
    expect(invoke.mock.calls.filter(([command]) => command === "desktop_auth_session")).toHaveLength(1);
    act(() => root.unmount());
    vi.unstubAllGlobals();
  });

  // The first request of a signed-in start would otherwise ask for its token only after the renders that lead to it.
  it.each([
    ["somebody", 1, { user: { sub: "ana", name: "Ana", email: null, picture: null } }],
    ["nobody", 0, null],
  ])("answered %s, asks for the first token with the answer %i time(s)", async (_, asked, session) => {
    vi.resetModules();
    vi.stubGlobal("IS_REACT_ACT_ENVIRONMENT", true);
    let tokens = 0;
    const invoke = vi.fn<Invoke>(async (command) => {
      if (command === "desktop_auth_session") return session;
      if (command === "desktop_auth_access_token") return `token-${++tokens}`;
      return null;
    });
    window.__VINDRA__ = { invoke, listen: vi.fn() } as unknown as NonNullable<typeof window.__VINDRA__>;
    const [{ AuthProvider }, { getAuthHeaders }] = await Promise.all([
      import("./auth-provider"),
      import("../../api/client/auth-headers"),
    ]);
    const tokenCalls = () => invoke.mock.calls.filter(([command]) => command === "desktop_auth_access_token").length;
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith("desktop_auth_session", {}));
    await act(async () => invoke.mock.results[0]!.value);
    expect(tokenCalls()).toBe(asked);

    const root = createRoot(document.createElement("div"));
    await act(async () =>
      root.render(
        <QueryClientProvider client={new QueryClient()}>
          <AuthProvider>
            <p />
          </AuthProvider>
        </QueryClientProvider>,
      ),
    );
    if (session !== null) {
      // The first request takes the token asked ahead; the next asks for its own.
      expect(await getAuthHeaders()).toEqual({ Authorization: "Bearer token-1" });
      expect(tokenCalls()).toBe(1);
      expect(await getAuthHeaders()).toEqual({ Authorization: "Bearer token-2" });
      expect(tokenCalls()).toBe(2);
    } else {
      expect(await getAuthHeaders()).toEqual({});
      expect(tokenCalls()).toBe(0);
    }
    act(() => root.unmount());
    vi.unstubAllGlobals();
  });
});
