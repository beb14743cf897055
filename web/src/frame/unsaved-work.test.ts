import { describe, expect, it } from "vitest";
import { holdUnsavedWork, saveAllUnsaved } from "./unsaved-work";

describe("saving everything before the program ends", () => {
  it("asks every holder at once and settles only when each did, a failing one included; a released one is not asked", async () => {
    const asked: string[] = [];
    let answerSlow: () => void = () => undefined;
    const releases = [
      holdUnsavedWork(() => {
        asked.push("slow");
        return new Promise((resolve) => (answerSlow = resolve));
      }),
      holdUnsavedWork(() => {
        asked.push("failing");
        return Promise.reject(new Error("offline"));
      }),
      holdUnsavedWork(() => {
        asked.push("throwing");
        throw new Error("gone");
      }),
    ];
    const released = holdUnsavedWork(async () => void asked.push("released"));
    released();
    let settled = false;
    const all = saveAllUnsaved().then(() => (settled = true));
    expect(asked).toEqual(["slow", "failing", "throwing"]);
    await Promise.resolve();
    expect(settled).toBe(false);
    answerSlow();
    await all;
    expect(settled).toBe(true);
    for (const release of releases) release();
  });
});
