import { describe, expect, it } from "vitest";
import { EDGE_MARKERS } from "../src/connectors/markers.ts";
import { BOARD_MESSAGES_EN, BOARD_MESSAGES_ES, boardMessages, mindMapMessages } from "../src/controller/dictionaries.ts";
import { BOARD_MESSAGES, mergeBoardMessages, NESTED_MESSAGE_KEYS } from "../src/controller/messages.ts";
import { markerLabel } from "../src/canvas/chrome/style-panel.tsx";

/** Every key path with the kind of its value (a function's kind carries its arity). */
function shape(value: unknown, path = ""): string[] {
  if (typeof value === "function") return [`${path}:fn${value.length}`];
  if (typeof value === "string") return [`${path}:text`];
  if (typeof value === "object" && value !== null) {
    return Object.entries(value).flatMap(([key, inner]) => shape(inner, path ? `${path}.${key}` : key));
  }
  return [`${path}:${typeof value}`];
}

describe("board dictionaries", () => {
  it("have the same keys, nested maps and text functions in all three languages, and no empty text", () => {
    const base = shape(BOARD_MESSAGES).sort();
    expect(shape(BOARD_MESSAGES_EN).sort()).toEqual(base);
    expect(shape(BOARD_MESSAGES_ES).sort()).toEqual(base);
    expect(Object.keys(BOARD_MESSAGES.mindmap)).toHaveLength(34);
    for (const dictionary of [BOARD_MESSAGES, BOARD_MESSAGES_EN, BOARD_MESSAGES_ES]) {
      for (const [key, value] of Object.entries(dictionary)) {
        if (typeof value === "string") expect(value.trim(), key).not.toBe("");
      }
    }
  });

  it.each([
    ["en", BOARD_MESSAGES_EN],
    ["en-US", BOARD_MESSAGES_EN],
    ["es", BOARD_MESSAGES_ES],
    ["pt-BR", BOARD_MESSAGES],
    ["fr", BOARD_MESSAGES],
    [undefined, BOARD_MESSAGES],
  ])("the dictionary of %s", (locale, dictionary) => {
    expect(boardMessages(locale)).toBe(dictionary);
    expect(mindMapMessages(locale)).toBe(dictionary.mindmap);
  });

  it.each([
    ["select", "Selecionar", "Select", "Seleccionar"],
    ["hand", "Mover quadro", "Pan board", "Mover tablero"],
    ["draw", "Caneta", "Pen", "Lápiz"],
    ["diamond", "Losango", "Diamond", "Rombo"],
    ["sticky", "Nota", "Sticky note", "Nota"],
    ["frame", "Seção", "Section", "Sección"],
    ["eraser", "Borracha", "Eraser", "Borrador"],
  ] as const)("tool %s is named %s, %s and %s", (key, pt, en, es) => {
    expect([BOARD_MESSAGES.tools[key], BOARD_MESSAGES_EN.tools[key], BOARD_MESSAGES_ES.tools[key]]).toEqual([pt, en, es]);
  });

  it("tells counts and names through their functions", () => {
    expect(BOARD_MESSAGES.selectionCountLabel(3)).toBe("3 selecionados");
    expect(BOARD_MESSAGES.outlineCountEdges(2)).toBe("2 conexão(ões)");
    expect(BOARD_MESSAGES.slideProgress(2, 5)).toBe("2 de 5");
    expect(BOARD_MESSAGES.exportSelectionSuccess("PNG")).toBe("Seleção exportada como PNG.");
    expect(BOARD_MESSAGES.mindmap.branchLimitTitle(240, 8)).toBe("Limite de 240 nós ou 8 níveis atingido");
    expect(BOARD_MESSAGES.moveSectionLater("Intro")).toBe("Mover Intro para depois");
  });

  it("lays overrides over the base key by key and merges each nested map one level deep", () => {
    const merged = mergeBoardMessages({ undo: "Back", tools: { select: "Pick" }, mindmap: { untitled: "—" } });
    expect(merged.undo).toBe("Back");
    expect(merged.redo).toBe(BOARD_MESSAGES.redo);
    expect(merged.tools).toEqual({ ...BOARD_MESSAGES.tools, select: "Pick" });
    expect(merged.mindmap.untitled).toBe("—");
    expect(merged.mindmap.addBranch).toBe(BOARD_MESSAGES.mindmap.addBranch);
    for (const key of NESTED_MESSAGE_KEYS) expect(Object.keys(merged[key])).toEqual(Object.keys(BOARD_MESSAGES[key]));
    // The base is never written through.
    expect(BOARD_MESSAGES.tools.select).toBe("Selecionar");
    // A whole dictionary laid over the base is that dictionary.
    expect(shape(mergeBoardMessages(BOARD_MESSAGES_EN))).toEqual(shape(BOARD_MESSAGES_EN));
    expect(mergeBoardMessages(BOARD_MESSAGES_EN).toolHints.sticky).toBe("Click to add a note");
  });

  it("labels end markers by the dictionary where it has them, else by the catalogue's name", () => {
    const labels = EDGE_MARKERS.map((marker) => markerLabel(marker.id, BOARD_MESSAGES_EN.edgeMarkerLabels, marker.name));
    expect(labels.slice(0, 3)).toEqual(["None", "Arrow", "Seta aberta"]);
  });
});
