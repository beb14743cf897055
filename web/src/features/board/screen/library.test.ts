import { describe, expect, it } from "vitest";
import { freeAreaCentre, panelInsertOffset, parseLibraryDrag } from "./library";

describe("library drops and panel inserts", () => {
  it("reads only the library item drag object", () => {
    expect(parseLibraryDrag('{"libraryId":"l","libraryName":"Básica","itemId":"i"}')).toEqual({
      libraryId: "l",
      libraryName: "Básica",
      itemId: "i",
    });
    expect(parseLibraryDrag('{"libraryId":"l","itemId":"i"}')).toBeNull();
    expect(parseLibraryDrag('{"libraryId":1,"libraryName":"x","itemId":"i"}')).toBeNull();
    expect(parseLibraryDrag("not json")).toBeNull();
  });

  const canvas = { left: 0, top: 0, right: 1000, bottom: 600 };
  it.each([
    ["no panel", null, { x: 500, y: 300 }],
    ["panel docked left", { left: 10, top: 0, right: 300, bottom: 600 }, { x: 662, y: 300 }],
    ["panel docked right", { left: 640, top: 64, right: 988, bottom: 588 }, { x: 308, y: 300 }],
    ["panel docked at the bottom", { left: 0, top: 400, right: 1000, bottom: 590 }, { x: 500, y: 188 }],
    ["floating panel", { left: 400, top: 100, right: 600, bottom: 300 }, { x: 500, y: 300 }],
    ["panel leaving too little room", { left: 0, top: 0, right: 940, bottom: 600 }, null],
  ])("%s", (_name, panel, expected) => {
    expect(freeAreaCentre(canvas, panel)).toEqual(expected);
  });

  it("steps successive inserts 24 units diagonally, back to the start on the seventh", () => {
    const points = [0, 1, 2, 6].map((n) => panelInsertOffset({ x: 10, y: 20 }, n));
    expect(points).toEqual([
      { x: 10, y: 20 },
      { x: 34, y: 44 },
      { x: 58, y: 68 },
      { x: 10, y: 20 },
    ]);
  });
});
