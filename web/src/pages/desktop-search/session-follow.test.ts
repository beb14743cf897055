import { describe, expect, it } from "vitest";
import { shouldReloadFor } from "./session-follow";

class MemoryStorage implements Storage {
  private items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

describe("following the program's session on reveal", () => {
  it.each([
    { name: "same person", steps: [["ana", "ana", false]] },
    { name: "signed in elsewhere", steps: [[null, "ana", true]] },
    { name: "signed out elsewhere", steps: [["ana", null, true]] },
    { name: "another person", steps: [["ana", "oliver", true]] },
    // The page loaded again but its own read still failed: once is enough for the same session.
    {
      name: "no second reload for the same session",
      steps: [
        [null, "ana", true],
        [null, "ana", false],
      ],
    },
    {
      name: "a later change is followed again",
      steps: [
        [null, "ana", true],
        ["ana", "ana", false],
        ["ana", null, true],
      ],
    },
  ] as { name: string; steps: [string | null, string | null, boolean][] }[])("$name", ({ steps }) => {
    const store = new MemoryStorage();
    expect(steps.map(([page, native]) => shouldReloadFor(page, native, store))).toEqual(steps.map(([, , reload]) => reload));
  });

  it("never reloads without a storage to remember it in", () => {
    expect(shouldReloadFor(null, "ana", null)).toBe(false);
  });
});
