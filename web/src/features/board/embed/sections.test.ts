import { createEmptyScene, createFrameElement, createNoteElement } from "@vindra/board";
import { describe, expect, it } from "vitest";
import { boardSections, embedSubtitle, focusedSection, focusSelectLabel } from "./sections";

const tr = (text: string, params?: Record<string, string | number>) =>
  text.replace(/\{\{(\w+)\}\}/g, (_match, name: string) => String(params?.[name] ?? ""));

describe("embedded board sections", () => {
  const frame = createFrameElement({ label: "Fluxo" });
  const unnamed = createFrameElement({ label: " " });
  const scene = { ...createEmptyScene(), elements: [createNoteElement(), frame, unnamed] };
  const sections = boardSections(scene);

  it("lists the frames in scene order", () => {
    expect(sections).toEqual([
      { id: frame.id, label: "Fluxo" },
      { id: unnamed.id, label: " " },
    ]);
    expect(boardSections(null)).toEqual([]);
  });

  it.each([
    ["focus on a named frame", frame.id, "Foco: Fluxo", "Foco do quadro: Fluxo. 2 seções disponíveis"],
    ["focus on an unnamed frame", unnamed.id, "Foco: Seção sem título", "Foco do quadro: Seção sem título. 2 seções disponíveis"],
    [
      "a deleted frame shows the whole board",
      "gone",
      "Quadro inteiro · 2 seções",
      "Foco do quadro: Quadro inteiro. 2 seções disponíveis",
    ],
    ["no focus", null, "Quadro inteiro · 2 seções", "Foco do quadro: Quadro inteiro. 2 seções disponíveis"],
  ])("%s", (_name, frameId, subtitle, label) => {
    const focus = focusedSection(sections, frameId);
    expect(embedSubtitle(sections, focus, tr)).toBe(subtitle);
    expect(focusSelectLabel(sections, focus, tr)).toBe(label);
  });

  it("counts one section in the singular and none as the whole board", () => {
    expect(embedSubtitle(sections.slice(0, 1), null, tr)).toBe("Quadro inteiro · 1 seção");
    expect(focusSelectLabel(sections.slice(0, 1), null, tr)).toBe("Foco do quadro: Quadro inteiro. 1 seção disponível");
    expect(embedSubtitle([], null, tr)).toBe("Quadro inteiro");
  });
});

describe("sections followed through edits", () => {
  it("keeps the same list while the frames stay, and takes a new one when they change", async () => {
    const { sameSections } = await import("./sections");
    const current = [{ id: "a", label: "A" }];
    expect(sameSections(current, [{ id: "a", label: "A" }])).toBe(current);
    expect(sameSections(current, [{ id: "a", label: "B" }])).toEqual([{ id: "a", label: "B" }]);
    expect(sameSections(null, [])).toEqual([]);
  });
});
