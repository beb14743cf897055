import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { BOARD_LAYERS, edgeViolation, layerViolations, unitCycles, type ImportEdge } from "./layers";

const WEB_SOURCE = fileURLToPath(new URL("../web/src", import.meta.url));
const BOARD_SOURCE = fileURLToPath(new URL("../packages/board/src", import.meta.url));
const edge = (from: string, to: string): ImportEdge => ({ from, to, specifier: to });

describe("the web client's layers", () => {
  it("import one way only", () => {
    expect(layerViolations(WEB_SOURCE)).toEqual([]);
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
    const cycles = unitCycles([
      edge("features/a/x.ts", "features/b"),
      edge("features/b/y.ts", "features/c"),
      edge("features/c/z.ts", "features/a"),
      edge("features/d/w.ts", "features/a"),
    ]);
    expect(cycles).toEqual(["features import each other in a circle: features/a → features/b → features/c → features/a"]);
  });
});

describe("the board package's layers", () => {
  it("import one way only, and nothing outside the package", () => {
    expect(layerViolations(BOARD_SOURCE, BOARD_LAYERS)).toEqual([]);
  });

  it.each([
    ["the canvas uses the controller below it", "canvas/board.tsx", "controller/controller", null],
    ["the entry exports the canvas", "index.ts", "canvas", null],
    ["sync uses persistence below it", "sync/outbox.ts", "persistence/limits", null],
    ["the engine reaches for the controller above it", "engine/store.ts", "controller/tools", /above its own layer engine/],
    ["persistence reaches for sync above it", "persistence/repository.ts", "sync/limits", /above its own layer persistence/],
    ["the canvas reaches into the web client", "canvas/board.tsx", "../../../web/src/ui/button", /outside every layer/],
  ] as const)("%s", (_name, from, to, expected) => {
    const found = edgeViolation(edge(from, to), BOARD_LAYERS);
    if (expected === null) expect(found).toBeNull();
    else expect(found).toMatch(expected);
  });
});
