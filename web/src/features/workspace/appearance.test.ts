import { describe, expect, it } from "vitest";
import { appearanceUpdate, ICON_PALETTE, pickIcon } from "./appearance";

describe("appearance rules", () => {
  it("offer thirty emoji, each short enough for the service", () => {
    expect(ICON_PALETTE).toHaveLength(30);
    expect(new Set(ICON_PALETTE).size).toBe(30);
    expect(ICON_PALETTE.every((emoji) => emoji.length <= 16)).toBe(true);
    expect([ICON_PALETTE[0], ICON_PALETTE[4], ICON_PALETTE[29]]).toEqual(["📄", "🗂️", "🏠"]);
  });

  it("clear the icon when the chosen one is picked again", () => {
    expect(pickIcon("", "🚀")).toBe("🚀");
    expect(pickIcon("🚀", "💡")).toBe("💡");
    expect(pickIcon(pickIcon("", "🚀"), "🚀")).toBe("");
  });

  it.each([
    ["a page sends its width", "page", { icon: "", width: "full" }, { icon: null, pageWidth: "full" }],
    ["a board sends no width", "board", { icon: "🎯", width: "full" }, { icon: "🎯" }],
    ["a collection sends no width", "collection", { icon: "", width: "standard" }, { icon: null }],
  ] as const)("build the update: %s, with the version given", (_case, kind, choice, sent) => {
    expect(appearanceUpdate({ id: "d1", kind }, choice, 7)).toEqual({ documentId: "d1", version: 7, ...sent });
  });
});
