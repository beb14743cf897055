import { describe, expect, it } from "vitest";
import { mentionCandidates } from "./mention";
import { placeAlignBar } from "./image-view/rules";
import { placeAtCaret } from "./popup-place";
import { placePopup } from "./toolbar/popup";
import { railOffset } from "./outline";

const viewport = { width: 1000, height: 800 };

describe("popup placement", () => {
  it.each([
    ["below the caret when it fits", { left: 100, top: 100, bottom: 120 }, 300, { left: 100, top: 126 }],
    ["above when it does not", { left: 100, top: 700, bottom: 720 }, 300, { left: 100, top: 394 }],
    ["pinned 8 px from the bottom when neither fits", { left: 100, top: 200, bottom: 220 }, 580, { left: 100, top: 212 }],
    ["kept 8 px inside the right edge", { left: 990, top: 100, bottom: 120 }, 300, { left: 692, top: 126 }],
  ])("caret popups go %s", (_, caret, height, expected) => {
    expect(placeAtCaret(caret, { width: 300, height }, viewport)).toEqual(expected);
  });

  it("opens a toolbar popover above only when below is short and above is roomier", () => {
    const trigger = (top: number) => ({ top, bottom: top + 30, left: 900, right: 930 }) as DOMRect;
    expect(placePopup(trigger(100), { width: 200, height: 300 }, viewport)).toEqual({ left: 730, top: 134, maxHeight: 540 });
    const up = placePopup(trigger(600), { width: 200, height: 300 }, viewport);
    expect(up.maxHeight).toBe(540);
    expect(up.top).toBe(600 - 4 - 300);
  });

  it.each([
    ["8 px above the image, centred on it", { left: 200, top: 300, width: 400, bottom: 500 }, { left: 340, top: 256 }],
    ["below when there is no room above", { left: 200, top: 30, width: 400, bottom: 230 }, { left: 340, top: 238 }],
    ["kept 8 px inside the window's left edge", { left: -300, top: 300, width: 200, bottom: 500 }, { left: 8, top: 256 }],
    ["kept 8 px inside the window's right edge", { left: 900, top: 300, width: 200, bottom: 500 }, { left: 872, top: 256 }],
  ])("the image's alignment bar goes %s", (_, image, expected) => {
    expect(placeAlignBar(image, { width: 120, height: 36 }, viewport)).toEqual(expected);
  });

  it.each([
    [400, 92],
    [800, 128],
    [1200, 168],
  ])("the outline rail sits at %i px high at %i px", (height, top) => expect(railOffset(height)).toBe(top));
});

describe("mention candidates", () => {
  const member = (displayName: string, status = "active") =>
    ({ userId: displayName, displayName, role: "editor", status, createdAt: "" }) as never;

  it("folds accents, keeps active members only and stops at six", () => {
    const members = [
      member("Lucía Fernández"),
      member("Luciano", "removed"),
      ...Array.from({ length: 8 }, (_, at) => member(`Lu ${at}`)),
    ];
    expect(mentionCandidates(members, "luci").map((m: { displayName: string }) => m.displayName)).toEqual(["Lucía Fernández"]);
    expect(mentionCandidates(members, " ")).toHaveLength(6);
  });
});
