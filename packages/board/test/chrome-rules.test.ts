import { describe, expect, it } from "vitest";
import { createBoardController, type BoardHandle } from "../src/controller/controller.ts";
import { importJsonText, type JsonTransfer } from "../src/canvas/chrome/json-transfer.ts";
import { BOARD_MESSAGES_EN } from "../src/controller/dictionaries.ts";
import { BOARD_MESSAGES } from "../src/controller/messages.ts";
import { menuPosition } from "../src/canvas/chrome/menu-position.ts";
import { filterOutline, outlineEntries } from "../src/canvas/chrome/outline-entries.ts";
import { toolHint } from "../src/canvas/chrome/tool-hint.tsx";
import { chromeVisibility, type ChromeConditions } from "../src/canvas/chrome/visibility.ts";
import { zoomPercent } from "../src/canvas/chrome/zoom-buttons.tsx";
import { createEdge, createNoteElement, createShapeElement, createTextElement } from "../src/scene/factories.ts";
import type { BoardScene } from "../src/scene/types.ts";

const plain: ChromeConditions = { chrome: undefined, demo: false, readOnly: false, embedded: false, presenting: false };

describe("chrome visibility", () => {
  type Row = [string, Partial<ChromeConditions>, Partial<ReturnType<typeof chromeVisibility>>];
  const all = {
    toolbar: true,
    topBar: true,
    toolHint: true,
    stylePanel: true,
    zoomBar: true,
    snapSwitch: true,
    outline: true,
    contextMenu: true,
  };
  const rows: Row[] = [
    ["an editable board", {}, { ...all, embeddedHistory: false, notices: true }],
    [
      "demo mode",
      { demo: true, readOnly: true },
      { toolbar: false, topBar: false, toolHint: false, stylePanel: true, zoomBar: false, contextMenu: false },
    ],
    [
      "read-only",
      { readOnly: true },
      { toolbar: false, topBar: true, toolHint: true, zoomBar: true, snapSwitch: false, contextMenu: true },
    ],
    [
      "embedded",
      { embedded: true },
      { toolbar: true, topBar: false, toolHint: false, stylePanel: false, zoomBar: true, embeddedHistory: true },
    ],
    ["embedded and read-only", { embedded: true, readOnly: true }, { embeddedHistory: false }],
    [
      "presenting",
      { presenting: true },
      { toolbar: false, topBar: false, stylePanel: false, zoomBar: false, contextMenu: false, notices: false, outline: true },
    ],
    ["no tool bar", { chrome: { toolbar: false } }, { ...all, toolbar: false }],
    ["no top bar", { chrome: { topBar: false } }, { ...all, topBar: false, toolHint: false }],
    ["no hints", { chrome: { hints: false } }, { ...all, toolHint: false }],
    ["no style panel", { chrome: { stylePanel: false } }, { ...all, stylePanel: false }],
    ["no zoom bar", { chrome: { zoom: false } }, { ...all, zoomBar: false, snapSwitch: false }],
    ["no outline", { chrome: { outline: false } }, { ...all, outline: false }],
    ["no panel switches", { chrome: { panelToggles: false } }, { ...all, panelToggles: false }],
  ];
  it.each(rows)("%s", (_name, conditions, expected) => {
    expect(chromeVisibility({ ...plain, ...conditions })).toMatchObject(expected);
  });
});

describe("style panel opening", () => {
  const scene: BoardScene = {
    version: 1,
    elements: [createShapeElement("rectangle", { x: 0 }), createShapeElement("ellipse", { x: 300 })],
    edges: [],
    groups: [],
    background: "#fbfaf7",
  };
  const ids = scene.elements.map((element) => element.id);

  it("opens on the first selection; closed with its button it stays closed until the switch opens it", () => {
    const controller = createBoardController({ initialScene: scene });
    const panel = () => controller.getSnapshot().stylePanel;
    controller.operations.setSelection([ids[0]!]);
    expect(panel()).toMatchObject({ open: true, dismissed: false });
    controller.handle.closeStylePanel();
    controller.operations.setSelection([ids[1]!]);
    expect(panel()).toMatchObject({ open: false, dismissed: true });
    controller.operations.toggleStylePanel();
    expect(panel()).toMatchObject({ open: true, dismissed: false });
    controller.operations.toggleStylePanel();
    expect(panel()).toMatchObject({ open: false, dismissed: true });
    controller.handle.openStylePanel();
    expect(panel()).toMatchObject({ open: true, dismissed: false });
  });

  it("inserted content does not open it, and the next selection after that does", () => {
    const controller = createBoardController({ initialScene: scene });
    controller.handle.suppressNextStylePanel();
    controller.handle.addElement(createTextElement({ text: "novo" }));
    expect(controller.getSnapshot().stylePanel).toMatchObject({ open: false, suppressNextSelection: false });
    controller.operations.setSelection([ids[0]!]);
    expect(controller.getSnapshot().stylePanel.open).toBe(true);
  });
});

describe("outline entries", () => {
  const note = { ...createNoteElement({ x: 10, y: 300, text: "compras da semana" }), id: "note" };
  const first = { ...createShapeElement("rectangle", { x: 400, y: 10, label: "Início" }), id: "first" };
  const second = { ...createShapeElement("ellipse", { x: 10, y: 10, locked: true }), id: "second" };
  const scene: BoardScene = {
    version: 1,
    elements: [note, first, second],
    edges: [
      { ...createEdge("first", "note"), id: "joined" },
      { ...createEdge("gone", "second"), id: "dangling", label: "depois" },
    ],
    groups: [{ id: "pair", memberIds: ["first", "second"] }],
    background: "#fbfaf7",
  };
  const entries = outlineEntries(scene);

  it("lists groups, then elements by position, then connections, with their details", () => {
    expect(entries.map((entry) => [entry.kind, entry.label, entry.detail])).toEqual([
      ["group", "Grupo com 2 elementos", "Início, Retângulo, Elipse"],
      ["element", "Elipse", "Bloqueado · No Grupo com 2 elementos"],
      ["element", "Início, Retângulo", "No Grupo com 2 elementos"],
      ["element", "Nota: compras da semana", undefined],
      ["edge", "Conexão: Início, Retângulo → Nota: compras da semana", undefined],
      ["edge", "Conexão: origem ausente → Elipse", "depois"],
    ]);
    expect(entries.filter((entry) => entry.locked).map((entry) => entry.id)).toEqual(["second"]);
  });

  it.each([
    ["nota", ["note", "joined"]],
    ["  NOTA: Compras ", ["note", "joined"]],
    ["grupo", ["pair", "second", "first"]],
    ["ausente", ["dangling"]],
    ["", entries.map((entry) => entry.id)],
    ["nada disso", []],
  ])("the query %j keeps %j", (query, expected) => {
    expect(filterOutline(entries, query, "pt-BR").map((entry) => entry.id)).toEqual(expected);
  });
});

describe("context menu placement", () => {
  const board = { left: 0, top: 0, right: 1000, bottom: 700, height: 700 };
  it.each([
    ["below the pointer", { x: 100, y: 100 }, { left: 100, top: 104 }],
    ["above the pointer near the bottom edge", { x: 100, y: 650 }, { left: 100, top: 646 - 300 }],
    ["pushed left near the right edge, 10 pixels inside", { x: 990, y: 100 }, { left: 1000 - 246 - 10, top: 104 }],
    ["held 10 pixels from the left edge", { x: 2, y: 100 }, { left: 10, top: 104 }],
    ["pushed up when neither side fits", { x: 100, y: 330 }, { left: 100, top: 700 - 10 - 400 }],
  ])("%s", (_name, pointer, expected) => {
    const height = pointer.y === 330 ? 400 : 300;
    expect(menuPosition(pointer, { width: 246, height }, board)).toMatchObject(expected);
  });
});

describe("zoom and hints", () => {
  it.each([
    [1, "100%"],
    [2.5, "250%"],
    [0.333, "33%"],
  ])("zoom %d shows %s", (zoom, text) => {
    expect(zoomPercent(zoom)).toBe(text);
  });

  it("shows the dictionary's hint for the tool, and the built-in one only where the dictionary has none", () => {
    expect(toolHint("note", BOARD_MESSAGES_EN.toolHints)).toBe("Click to add a note");
    expect(toolHint("pen", BOARD_MESSAGES.toolHints)).toBe("Arraste para desenhar à mão livre");
    expect(toolHint("pen", { ...BOARD_MESSAGES.toolHints, draw: "" })).toBe("Desenhe livremente no quadro");
  });
});

describe("board JSON import notices", () => {
  const transferWith = (importJson: () => boolean) => {
    const notices: [string, string | undefined][] = [];
    const transfer: JsonTransfer = {
      handle: { importJson, getScene: () => ({ elements: [], edges: [] }) } as unknown as BoardHandle,
      messages: BOARD_MESSAGES,
      notify: (message, tone) => notices.push([message, tone]),
      exportName: undefined,
      clipboard: undefined,
    };
    return { transfer, notices };
  };

  it.each([
    ["a failure with its own message", new Error("O arquivo não é um quadro."), undefined, "O arquivo não é um quadro."],
    ["a silent failure from the menu", new Error(""), undefined, "Arquivo JSON inválido para o quadro."],
    ["a silent failure of a dropped file", "x", BOARD_MESSAGES.fileImportError, "Não foi possível importar o arquivo."],
  ])("%s", async (_name, thrown, fallback, shown) => {
    const { transfer, notices } = transferWith(() => {
      throw thrown;
    });
    await importJsonText(transfer, "{}", fallback);
    expect(notices).toEqual([[shown, "error"]]);
  });

  it("tells a successful import", async () => {
    const { transfer, notices } = transferWith(() => true);
    await importJsonText(transfer, "{}", BOARD_MESSAGES.fileImportError);
    expect(notices).toEqual([["Quadro importado.", "info"]]);
  });
});
