import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type Invoke = (command: string, args?: object) => Promise<unknown>;

/**
 * A fresh copy of the bridge wrappers in a page whose script interface is `invoke` (none when undefined), and
 * whose start-up script asked who is signed in when `asked` is given.
 */
async function bridgeIn(invoke: Invoke | undefined, asked?: Promise<unknown>) {
  vi.resetModules();
  const page: Record<string, unknown> = invoke === undefined ? {} : { __VINDRA__: { invoke, listen: vi.fn() } };
  if (asked) page.__VINDRA_SESSION_ASKED__ = asked;
  vi.stubGlobal("window", page);
  return import("./bridge");
}

const ANA = { user: { sub: "ana", name: "Ana", email: null, picture: null } };

describe("native bridge calls", () => {
  beforeEach(() => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it("sends a call in the caller's task once the interface is known, and hands its answer on", async () => {
    const invoke = vi.fn<Invoke>(async () => "token-1");
    const bridge = await bridgeIn(invoke);
    await expect(bridge.desktopAuthAccessToken()).resolves.toBe("token-1");
    const second = bridge.desktopAuthAccessToken();
    // Before any await: the call has already reached the program.
    expect(invoke).toHaveBeenCalledTimes(2);
    expect(invoke).toHaveBeenLastCalledWith("desktop_auth_access_token", {});
    await expect(second).resolves.toBe("token-1");
  });

  it("turns an interface that throws while sending into the call's rejection", async () => {
    let calls = 0;
    const bridge = await bridgeIn(() => {
      calls += 1;
      if (calls === 1) return Promise.resolve(null);
      throw "falhou ao enviar";
    });
    await expect(bridge.desktopAuthAccessToken()).resolves.toBeNull();
    let pending: Promise<unknown> | undefined;
    expect(() => (pending = bridge.desktopAuthAccessToken())).not.toThrow();
    await expect(pending).rejects.toBe("falhou ao enviar");
  });

  it("rejects every call outside the program", async () => {
    const bridge = await bridgeIn(undefined);
    await expect(bridge.desktopAuthAccessToken()).rejects.toBe("A interface nativa do Vindra não está disponível nesta página.");
  });

  it("takes the session the start-up script asked for once, then asks the program anew", async () => {
    const invoke = vi.fn<Invoke>(async () => null);
    const bridge = await bridgeIn(invoke, Promise.resolve(ANA));
    await expect(bridge.desktopAuthSession()).resolves.toEqual(ANA);
    expect(invoke).not.toHaveBeenCalled();
    await expect(bridge.desktopAuthSession()).resolves.toBeNull();
    expect(invoke).toHaveBeenCalledWith("desktop_auth_session", {});
  });

  it.each([
    { name: "a failure", asked: () => Promise.reject("sem chaveiro"), reason: "sem chaveiro" },
    {
      name: "an answer of the wrong shape",
      asked: async () => ({ user: { sub: 1 } }),
      reason: "A resposta de desktop_auth_session não é válida.",
    },
  ])("hands on $name of the session asked ahead", async ({ asked, reason }) => {
    const bridge = await bridgeIn(async () => ANA, asked());
    await expect(bridge.desktopAuthSession()).rejects.toBe(reason);
  });

  it("rejects an answer of the wrong shape", async () => {
    const bridge = await bridgeIn(async () => ({ token: 1 }));
    await expect(bridge.desktopAuthAccessToken()).rejects.toBe("A resposta de desktop_auth_access_token não é válida.");
  });
});
