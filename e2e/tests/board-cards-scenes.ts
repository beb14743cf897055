// Scenes of the custom cards' browser tests and benchmark.
import {
  createCustomElement,
  createShapeElement,
  createStructuredCardElement,
  type BoardElement,
  type BoardScene,
} from "../../packages/board/src/index";

/** A lead card: a title, a stage chosen from options and a score, the last two in its summary. */
export const LEAD_DESCRIPTOR = {
  formatVersion: 1,
  id: "acme.crm.lead",
  version: 1,
  name: "Lead",
  presentation: "card",
  titleField: "title",
  summaryFields: ["stage", "score"],
  fields: [
    { id: "title", label: "Título", kind: "text", required: true },
    {
      id: "stage",
      label: "Etapa",
      kind: "select",
      options: [
        { value: "new", label: "Novo" },
        { value: "won", label: "Ganho" },
      ],
    },
    { id: "score", label: "Nota", kind: "number", min: 0, max: 10 },
  ],
};

/**
 * Two external links, one stored with a script address, and a structured card; with `cards` above zero, that
 * many structured cards in a grid instead, or as many labelled rectangles in their places when `plain`.
 */
export function boardCardsScene(cards = 0, plain = false): BoardScene {
  const elements: BoardElement[] = [];
  if (cards > 0) {
    for (let i = 0; i < cards; i++) {
      const place = { x: (i % 25) * 260, y: Math.floor(i / 25) * 130, width: 240, height: 110 };
      const card = plain
        ? createShapeElement("rectangle", { ...place, label: `Lead ${i}` })
        : createStructuredCardElement(LEAD_DESCRIPTOR, {
            ...place,
            values: { title: `Lead ${i}`, stage: i % 2 ? "won" : "new", score: i % 11 },
          });
      elements.push({ ...card, id: `card-${i}` });
    }
  } else {
    const link = (id: string, x: number, url: string, label: string) => ({
      ...createCustomElement("vindra.external-link", { x, y: 60, width: 260, height: 64, label, data: { url } }),
      id,
    });
    elements.push(link("bad-link", 60, "javascript:alert(1)", "Roubo"), link("good-link", 380, "example.com/docs", "Docs"), {
      ...createStructuredCardElement(LEAD_DESCRIPTOR, {
        x: 60,
        y: 220,
        width: 260,
        height: 150,
        values: { title: "Lead A", stage: "new", score: 3 },
      }),
      id: "lead",
    });
  }
  return { version: 1, elements, edges: [], groups: [], background: "#fbfaf7" };
}
