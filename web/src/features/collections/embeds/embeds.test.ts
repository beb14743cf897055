import { describe, expect, it } from "vitest";
import { filterPickerCollections } from "./embed-rules";

const collections = [
  {
    id: "c1",
    title: "Backlog",
    views: [
      { id: "v1", name: "Tabela" },
      { id: "v2", name: "Quadro por status" },
    ],
  },
  { id: "c2", title: "Ações", views: [{ id: "v3", name: "Tabela" }] },
  { id: "c3", title: "Sem visões", views: [] },
];

describe("the view picker's filter", () => {
  it.each([
    { search: "", shown: ["c1:v1", "c1:v2", "c2:v3"] },
    { search: "  BACKLOG ", shown: ["c1:v1", "c1:v2"] },
    { search: "status", shown: ["c1:v2"] },
    { search: "tabela", shown: ["c1:v1", "c2:v3"] },
    { search: "AÇÕES", shown: ["c2:v3"] },
    { search: "nada", shown: [] },
  ])("“$search”", ({ search, shown }) => {
    const found = filterPickerCollections(collections, search).flatMap((collection) =>
      collection.views.map((view) => `${collection.id}:${view.id}`),
    );
    expect(found).toEqual(shown);
  });
});
