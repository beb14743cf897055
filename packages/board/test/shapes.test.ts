import { describe, expect, it } from "vitest";
import {
  isShapeId,
  pathToText,
  SHAPE_CATALOGUE,
  shapeBaseType,
  shapeGeometry,
  shapeName,
  type PathCommand,
} from "../src/index.ts";
import { roundedRectPath } from "../src/shapes/path.ts";

function coordinates(command: PathCommand): [number, number][] {
  switch (command.type) {
    case "M":
    case "L":
      return [[command.x, command.y]];
    case "Q":
      return [
        [command.x1, command.y1],
        [command.x, command.y],
      ];
    case "C":
      return [
        [command.x1, command.y1],
        [command.x2, command.y2],
        [command.x, command.y],
      ];
    case "Z":
      return [];
  }
}

describe("shape catalogue", () => {
  it("holds 49 distinct shapes with names and base types", () => {
    expect(SHAPE_CATALOGUE).toHaveLength(49);
    expect(new Set(SHAPE_CATALOGUE.map((s) => s.id)).size).toBe(49);
    expect([shapeBaseType("decision"), shapeBaseType("uml-final"), shapeBaseType("cloud")]).toEqual([
      "diamond",
      "ellipse",
      "rectangle",
    ]);
    expect(shapeName("infra-topic")).toBe("Tópico");
    expect([isShapeId("hexagon"), isShapeId("blob"), isShapeId(3), shapeName("blob")]).toEqual([true, false, false, undefined]);
    expect(shapeGeometry("blob", 100, 100)).toBeUndefined();
  });

  const sizes: [number, number, number][] = [
    [180, 110, 1],
    [60, 200, 0],
    [240, 72, 3],
  ];
  describe.each(sizes)("at %d x %d, inset %d", (width, height, inset) => {
    it.each(SHAPE_CATALOGUE.map((s) => s.id))("%s stays inside its box and closes its filled paths", (shape) => {
      const geometry = shapeGeometry(shape, width, height, { inset });
      expect(geometry).toBeDefined();
      const paths = geometry!.paths;
      expect(paths.length).toBeGreaterThan(0);
      for (const path of paths) {
        expect(path.commands[0]?.type).toBe("M");
        for (const [x, y] of path.commands.flatMap(coordinates)) {
          expect(x).toBeGreaterThanOrEqual(inset - 1e-9);
          expect(x).toBeLessThanOrEqual(width - inset + 1e-9);
          expect(y).toBeGreaterThanOrEqual(inset - 1e-9);
          expect(y).toBeLessThanOrEqual(height - inset + 1e-9);
        }
        if (path.fill !== "none") expect(path.commands.at(-1)?.type).toBe("Z");
      }
      const closed = paths.some((p) => p.commands.at(-1)?.type === "Z");
      expect(closed).toBe(shape !== "annotation");
    });
  });

  it("draws the process box as a rounded rectangle inside the inset", () => {
    const geometry = shapeGeometry("process", 180, 110, { inset: 1 })!;
    expect(pathToText(geometry.paths[0]!.commands)).toBe(
      "M 11 1 L 169 1 Q 179 1 179 11 L 179 99 Q 179 109 169 109 L 11 109 Q 1 109 1 99 L 1 11 Q 1 1 11 1 Z",
    );
    expect(geometry.label).toEqual({ align: "center", padding: 12 });
    const low = shapeGeometry("process", 100, 20)!.paths[0]!.commands[0];
    expect(low).toEqual({ type: "M", x: 20 / 3, y: 0 });
  });

  it("draws a radius of 0.5 or less as four sharp corners", () => {
    const commands = roundedRectPath(0, 0, 10, 10, 0.4);
    expect(pathToText(commands)).toBe("M 0 0 L 10 0 L 10 10 L 0 10 Z");
  });

  it.each<[string, number, number, Record<string, unknown>]>([
    ["database", 180, 110, { align: "center", padding: 16, paddingTop: 27.6 }],
    ["predefined-process", 100, 80, { align: "center", padding: 18 }],
    ["uml-package", 200, 100, { align: "top-left", padding: 12, paddingTop: 28 }],
    ["uml-object", 100, 80, { align: "center", padding: 12, underline: true }],
    ["merge", 100, 80, { align: "center", padding: 10, placement: "below" }],
    ["uml-actor", 60, 120, { align: "bottom-center", padding: 4 }],
  ])("places the %s label", (shape, w, h, label) => {
    expect(shapeGeometry(shape, w, h)!.label).toEqual(label);
  });

  it("marks dividers and solid marks", () => {
    const sort = shapeGeometry("sort", 100, 100)!.paths;
    expect(sort.map((p) => [p.fill, p.stroke, p.dash ?? false])).toEqual([
      ["style", true, false],
      ["none", true, true],
    ]);
    const final = shapeGeometry("uml-final", 100, 100)!.paths;
    expect(final.map((p) => [p.fill, p.stroke])).toEqual([
      ["none", true],
      ["stroke", false],
    ]);
  });

  it("takes sizes below 1 as 1", () => {
    expect(shapeGeometry("process", 0, -3)!.paths[0]!.commands[2]).toEqual({ type: "L", x: 1, y: 1 });
  });
});

describe("pathToText", () => {
  it("writes at most two decimals without trailing zeros", () => {
    expect(
      pathToText([
        { type: "M", x: 10, y: 0 },
        { type: "L", x: 170, y: 0 },
        { type: "Q", x1: 1.234, y1: 2.5, x: -0.001, y: 3.999 },
        { type: "C", x1: 0.1, y1: 0.25, x2: 1e-7, y2: -1.005, x: 100.1, y: 2 },
        { type: "Z" },
      ]),
    ).toBe("M 10 0 L 170 0 Q 1.23 2.5 0 4 C 0.1 0.25 0 -1 100.1 2 Z");
  });
});
