import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { edgeViolation, featureCycles, layerViolations, type ImportEdge } from "./layers";

const SOURCE = fileURLToPath(new URL("../src", import.meta.url));
const edge = (from: string, to: string): ImportEdge => ({ from, to, specifier: to });

describe("the web client's layers", () => {
  it("import one way only", () => {
    expect(layerViolations(SOURCE)).toEqual([]);
  });

  it.each([
    ["a feature uses the frame below it", "features/workspace/sidebar.tsx", "frame/placeholders", null],
    ["a page uses a feature's entry", "pages/index/main.tsx", "features/desktop", null],
    ["a feature uses another's entry", "features/sharing/share-dialog.tsx", "features/workspace", null],
    ["the kit asks for the translations above it", "ui/dialog.tsx", "i18n/locale-context", /above its own layer ui/],
    ["the frame reaches for a bridge wrapper above it", "frame/session/session-gate.tsx", "desktop/bridge", /above/],
    ["a wrapper reaches into the application", "desktop/bridge.ts", "app/providers", /above/],
    ["a feature reaches inside another", "features/sharing/share-dialog.tsx", "features/workspace/parts", /public entry/],
    ["a folder that is no layer", "components/logo.tsx", "ui/cn", /no layer/],
  ] as const)("%s", (_name, from, to, expected) => {
    const found = edgeViolation(edge(from, to));
    if (expected === null) expect(found).toBeNull();
    else expect(found).toMatch(expected);
  });

  it("refuses features that import each other in a circle", () => {
    const cycles = featureCycles([
      edge("features/a/x.ts", "features/b"),
      edge("features/b/y.ts", "features/c"),
      edge("features/c/z.ts", "features/a"),
      edge("features/d/w.ts", "features/a"),
    ]);
    expect(cycles).toEqual(["features import each other in a circle: features/a → features/b → features/c → features/a"]);
  });
});
