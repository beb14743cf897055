import { describe, expect, it } from "vitest";
import {
  builtInElement,
  customElementFor,
  placementLabel,
  placementSize,
  samePlacement,
  type PlacementRequest,
} from "./placement";

const reference: PlacementRequest = { kind: "reference", documentId: "d1", documentKind: "page" };
const collection: PlacementRequest = { kind: "collection-view", collectionId: "c1", viewId: "v1" };
const link: PlacementRequest = { kind: "external-link", url: "https://a.example/", title: "A" };
const template: PlacementRequest = { kind: "template", templateId: "t1", name: "Retro" };
const libraryItem = (
  size?: { width: number; height: number },
  entry: "structured-card" | "custom-type" | "elements" = "elements",
) =>
  ({ kind: "library-item", item: { libraryId: "acme.basic", id: "i1", title: "", size, entry }, libraryName: "Básica" }) as const;

describe("placement table", () => {
  it.each<[string, PlacementRequest, [number, number], string]>([
    ["card", { kind: "card" }, [360, 210], "Cartão"],
    ["note", { kind: "note" }, [220, 200], "Nota"],
    ["text", { kind: "text" }, [280, 64], "Texto"],
    ["mind map", { kind: "mindmap" }, [384, 256], "Mapa mental"],
    ["reference", reference, [240, 56], "Referência"],
    ["collection view", collection, [360, 300], "Visão de coleção"],
    ["external link", link, [260, 64], "Link externo"],
    ["template", template, [320, 200], "Retro"],
    ["unnamed template", { kind: "template", templateId: "t2" }, [320, 200], "Modelo"],
    ["library item with its own size", libraryItem({ width: 100, height: 50 }), [100, 50], "Básica"],
    ["structured card entry", libraryItem(undefined, "structured-card"), [240, 110], "Básica"],
    ["custom type entry", libraryItem(undefined, "custom-type"), [260, 140], "Básica"],
    ["other library entry", libraryItem(), [320, 200], "Básica"],
  ])("%s", (_name, request, [width, height], label) => {
    expect(placementSize(request)).toEqual({ width, height });
    expect(placementLabel(request).text).toBe(label);
  });

  it("centres the built-in elements on the point with the table's size", () => {
    const card = builtInElement({ kind: "card" }, { x: 1000, y: 500 });
    expect(card).toMatchObject({ type: "card", x: 820, y: 395, width: 360, height: 210, title: "Novo cartão" });
    expect(card?.type === "card" && card.body).toBe("Escreva aqui o conteúdo deste cartão.");
    expect(builtInElement({ kind: "note" }, { x: 0, y: 0 })).toMatchObject({ type: "note", x: -110, y: -100 });
    expect(builtInElement({ kind: "text" }, { x: 0, y: 0 })).toMatchObject({ type: "text", x: -140, y: -32 });
    // A mind map is centred by its own size, not by the ghost's.
    const map = builtInElement({ kind: "mindmap" }, { x: 0, y: 0 });
    expect(map && map.x + map.width / 2).toBeCloseTo(0);
    expect(map && map.y + map.height / 2).toBeCloseTo(0);
    expect(builtInElement(reference, { x: 0, y: 0 })).toBeNull();
  });

  it("gives the custom elements their type and data", () => {
    expect(customElementFor(reference, { x: 120, y: 28 })).toEqual({
      type: "vindra.document-reference",
      label: "",
      data: { documentId: "d1", kind: "page", showPreview: false },
      x: 0,
      y: 0,
      width: 240,
      height: 56,
    });
    expect(customElementFor({ kind: "collection-view", collectionId: "c1" }, { x: 0, y: 0 })?.data).toEqual({
      collectionId: "c1",
    });
    expect(customElementFor(collection, { x: 0, y: 0 })?.data).toEqual({ collectionId: "c1", viewId: "v1" });
    expect(customElementFor(link, { x: 0, y: 0 })).toMatchObject({
      type: "vindra.external-link",
      label: "A",
      data: { url: "https://a.example/" },
    });
    expect(customElementFor({ kind: "card" }, { x: 0, y: 0 })).toBeNull();
  });

  it("knows the same request again, and only that one", () => {
    expect(samePlacement(null, { kind: "card" })).toBe(false);
    expect(samePlacement({ kind: "card" }, { kind: "card" })).toBe(true);
    expect(samePlacement({ kind: "card" }, { kind: "note" })).toBe(false);
    expect(samePlacement(reference, { ...reference })).toBe(true);
    expect(samePlacement(reference, { kind: "reference", documentId: "d2", documentKind: "page" })).toBe(false);
    expect(samePlacement(collection, { kind: "collection-view", collectionId: "c1" })).toBe(false);
    expect(samePlacement(link, { ...link, title: "B" })).toBe(false);
    expect(samePlacement(template, { kind: "template", templateId: "t1" })).toBe(true);
    expect(samePlacement(libraryItem(), { ...libraryItem(), libraryName: "Outra" })).toBe(false);
  });
});
