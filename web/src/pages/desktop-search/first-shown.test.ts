import { describe, expect, it } from "vitest";
import { whenFirstShown } from "./first-shown";

/** A page whose visibility the test sets, announcing each change as the engine does. */
function pageShown(initially: DocumentVisibilityState) {
  const target = new EventTarget();
  const page = {
    visibilityState: initially,
    addEventListener: target.addEventListener.bind(target),
    removeEventListener: target.removeEventListener.bind(target),
  };
  const become = (state: DocumentVisibilityState) => {
    page.visibilityState = state;
    target.dispatchEvent(new Event("visibilitychange"));
  };
  return { page: page as unknown as Document, become };
}

const settled = (promise: Promise<void>) => Promise.race([promise.then(() => true), Promise.resolve().then(() => false)]);

describe("whenFirstShown", () => {
  it("resolves at once for a visible page", async () => {
    expect(await settled(whenFirstShown(pageShown("visible").page))).toBe(true);
  });

  it("waits while the page is hidden and resolves when it is first shown", async () => {
    const { page, become } = pageShown("hidden");
    const shown = whenFirstShown(page);
    expect(await settled(shown)).toBe(false);
    become("hidden");
    expect(await settled(shown)).toBe(false);
    become("visible");
    expect(await settled(shown)).toBe(true);
  });
});
