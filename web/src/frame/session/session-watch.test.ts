import { describe, expect, it } from "vitest";
import { createSessionWatch } from "./session-watch";
import { SIGNED_OUT, type SessionStatus } from "./session-status";

const LOADING: SessionStatus = { ...SIGNED_OUT, isLoading: true };
const SIGNED_IN: SessionStatus = { isLoading: false, isAuthenticated: true, authHeadersReady: false, identityKey: "desktop:ana" };

describe("the router's view of the session", () => {
  it("holds a route until the session is known, then answers the latest status", async () => {
    const watch = createSessionWatch();
    const early = watch.settled();
    watch.update(LOADING);
    watch.update(SIGNED_IN);
    expect(await early).toEqual(SIGNED_IN);
    watch.update(SIGNED_OUT);
    expect(await watch.settled()).toEqual(SIGNED_OUT);
  });

  it("waits again while a new status is loading", async () => {
    const watch = createSessionWatch();
    watch.update(SIGNED_OUT);
    watch.update(LOADING);
    let answered: SessionStatus | undefined;
    void watch.settled().then((status) => (answered = status));
    await Promise.resolve();
    expect(answered).toBeUndefined();
    watch.update(SIGNED_IN);
    await Promise.resolve();
    expect(answered).toEqual(SIGNED_IN);
  });
});
