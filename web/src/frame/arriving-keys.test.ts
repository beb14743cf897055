// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { countArrivingKeys, keysArrived, KEYS_PATIENCE_MS } from "./arriving-keys";

countArrivingKeys(window);
afterEach(() => vi.useRealTimers());

/** A key as the page gets it: its press, what it types (here, into `typed`), its release. */
function press(typed: string[], key: string): void {
  window.dispatchEvent(new KeyboardEvent("keydown", { key }));
  typed.push(key);
  window.dispatchEvent(new KeyboardEvent("keyup", { key }));
}

describe("waiting for the keys pressed before a request", () => {
  it("resolves once the counted keys have reached the page and done their work, at once when they already have", async () => {
    const typed: string[] = [];
    press(typed, "a");
    await expect(keysArrived(1)).resolves.toBeUndefined();
    let seen: string[] | null = null;
    const waited = keysArrived(3).then(() => (seen = [...typed]));
    press(typed, "b");
    await Promise.resolve();
    expect(seen).toBeNull();
    press(typed, "c");
    await waited;
    expect(seen).toEqual(["a", "b", "c"]);
  });

  it("gives up waiting for keys that never come", async () => {
    vi.useFakeTimers();
    let done = false;
    void keysArrived(100).then(() => (done = true));
    await vi.advanceTimersByTimeAsync(KEYS_PATIENCE_MS - 1);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
  });
});
