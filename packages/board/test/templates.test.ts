import { describe, expect, it } from "vitest";
import { createBoardController, parseScene, type BoardElement } from "../src/index.ts";
import { BOARD_TEMPLATES, boardTemplate } from "../src/templates/index.ts";

const content = (id: string, theme: "light" | "dark" = "light") => boardTemplate(id)!.createContent(theme);
const ofType = (elements: readonly BoardElement[], type: BoardElement["type"]) => elements.filter((e) => e.type === type);
const texts = (elements: readonly BoardElement[]) =>
  elements.flatMap((e) => (e.type === "note" || e.type === "text" ? [e.text] : e.type === "frame" ? [e.label] : []));

describe("board templates", () => {
  it("are the six, in order, each a valid scene in both themes with z-orders from 1 up", () => {
    expect(BOARD_TEMPLATES.map((t) => [t.id, t.icon])).toEqual([
      ["brainstorm", "sparkles"],
      ["meeting", "calendar"],
      ["retrospective", "refresh"],
      ["project-plan", "kanban"],
      ["mind-map", "network"],
      ["decision", "scale"],
    ]);
    for (const template of BOARD_TEMPLATES) {
      for (const theme of ["light", "dark"] as const) {
        const scene = template.createScene(theme);
        // The mind map keeps its factory's stroke width of 0, which a stored scene reads as 0.5.
        if (template.id !== "mind-map") expect(parseScene(scene)).toEqual(scene);
        else expect(parseScene(scene).elements).toHaveLength(1);
        const orders = [...scene.elements, ...scene.edges].map((record) => record.zIndex).sort((a, b) => a - b);
        expect(orders).toEqual(orders.map((_, i) => i + 1));
      }
    }
  });

  it.each([
    // template, frames, notes, texts, cards, rules (4-high rectangles), connectors
    ["brainstorm", 1, 4, 2, 0, 1, 4],
    ["meeting", 3, 9, 3, 0, 4, 0],
    ["retrospective", 3, 9, 3, 0, 4, 0],
    ["project-plan", 3, 0, 3, 8, 4, 0],
    ["decision", 6, 11, 2, 0, 7, 0],
  ])("%s holds its columns, notes, texts, cards and rules", (id, frames, notes, textCount, cards, rules, edges) => {
    const fragment = content(id);
    expect(ofType(fragment.elements, "frame")).toHaveLength(frames);
    expect(ofType(fragment.elements, "note")).toHaveLength(notes);
    expect(ofType(fragment.elements, "text")).toHaveLength(textCount);
    expect(ofType(fragment.elements, "card")).toHaveLength(cards);
    expect(fragment.elements.filter((e) => e.type === "rectangle" && e.height === 4)).toHaveLength(rules);
    expect(fragment.edges ?? []).toHaveLength(edges);
  });

  it("writes notes as a title line and a body line at the given places", () => {
    const meeting = content("meeting");
    expect(texts(meeting.elements)).toContain("Decisão 1\nO que foi decidido?\nResponsável · prazo");
    const agenda = meeting.elements.find((e) => e.type === "note" && e.text.startsWith("Bloqueios"));
    expect(agenda).toMatchObject({ x: 22, y: 334, width: 276, height: 118 });
    const plan = content("project-plan").elements.find((e) => e.type === "card" && e.title === "Validar com usuários");
    expect(plan).toMatchObject({ x: 366, y: 382, width: 276, height: 150, body: "O que aprender antes do lançamento?" });
    const title = content("decision").elements[0];
    expect(title).toMatchObject({ type: "text", text: "Matriz de decisão", width: 980, height: 58, style: { fontSize: 32 } });
  });

  it("draws in the palette of the theme", () => {
    const fills = (theme: "light" | "dark") => ofType(content("brainstorm", theme).elements, "note").map((e) => e.style.fill);
    expect(fills("light")).toEqual(["#eef5ff", "#e8f7ee", "#fff4df", "#ffeef1"]);
    expect(fills("dark")).toEqual(["#17243b", "#17352a", "#3a2c15", "#3a1f27"]);
    const centre = (theme: "light" | "dark") => content("brainstorm", theme).elements.find((e) => e.type === "ellipse");
    expect(centre("dark")?.style).toMatchObject({ fill: "#2a2240", stroke: "#a596f5", strokeWidth: 2 });
    expect(content("brainstorm").edges?.[0]?.style).toMatchObject({
      stroke: "#8f7fc7",
      strokeStyle: "dashed",
      endMarker: true,
      startMarker: false,
      curve: "bezier",
    });
  });

  it("holds one horizontal mind map with five branches of two ideas each", () => {
    const [map] = content("mind-map").elements;
    expect(map?.type).toBe("mindmap");
    if (map?.type !== "mindmap") return;
    expect(map.data.orientation).toBe("horizontal");
    expect(map.data.root.text).toBe("Ideia central");
    expect(map.data.root.children.map((node) => [node.text, node.children.length])).toEqual([
      ["Problema", 2],
      ["Pessoas", 2],
      ["Solução", 2],
      ["Riscos", 2],
      ["Métricas", 2],
    ]);
  });

  it("enter a board selected, as one undo step", () => {
    const controller = createBoardController({});
    const ids = controller.handle.insertContent(content("retrospective"), { at: { x: 0, y: 0 }, select: true });
    expect(ids).toHaveLength(content("retrospective").elements.length);
    expect(controller.getSnapshot().selection).toEqual(ids);
    controller.handle.undo();
    expect(controller.handle.getScene().elements).toHaveLength(0);
  });
});
