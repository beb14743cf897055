import {
  blankStructuredCardDescriptor,
  createInfrastructureServiceElement,
  createStructuredCardElement,
  createUmlClassElement,
  createNoteElement,
  defaultInfrastructureService,
  defaultUmlClass,
  type CustomElement,
} from "@vindra/board";
import { describe, expect, it } from "vitest";
import { MERGE_CONFLICT, openCustomEdit, saveCustomEdit, type CustomEdit } from "./custom-edit";

const card = (title: string) => createStructuredCardElement(blankStructuredCardDescriptor("Tarefa"), { values: { title } });
const withValues = (element: CustomElement, title: string): CustomElement => ({
  ...element,
  data: { ...element.data, values: { title } },
});
const opened = (element: CustomElement): CustomEdit => {
  const result = openCustomEdit(element);
  if (!result || !("edit" in result)) throw new Error("not opened");
  return result.edit;
};

describe("custom element edits", () => {
  it("opens the three dialog types, refuses unreadable data and ignores the rest", () => {
    expect(opened(card("A")).kind).toBe("card");
    expect(opened(createUmlClassElement(defaultUmlClass("Pedido"))).kind).toBe("uml");
    expect(opened(createInfrastructureServiceElement(defaultInfrastructureService({ name: "api" }))).kind).toBe("service");
    const broken = { ...createUmlClassElement(defaultUmlClass("X")), data: [] as unknown as CustomElement["data"] };
    expect(openCustomEdit(broken)).toEqual({
      kind: "uml",
      error: "Não foi possível abrir esta classe UML.",
    });
    const link = { ...card("A"), customType: "vindra.external-link" };
    expect(openCustomEdit(link)).toBeNull();
    expect(openCustomEdit(createUmlClassElement(defaultUmlClass("Y")), "card")).toBeNull();
  });

  it("merges a structured card with what others changed meanwhile", () => {
    const element = card("A");
    const edit = opened(element);
    // Nobody else changed it: the edit is taken and the label follows the title field.
    expect(saveCustomEdit(edit, element, { title: "B" })).toMatchObject({
      patch: { label: "B", data: { values: { title: "B" } } },
    });
    // Someone else changed the same field: a conflict, nothing is written.
    expect(saveCustomEdit(edit, withValues(element, "C"), { title: "B" })).toEqual({ error: MERGE_CONFLICT });
    // Someone else changed it and this dialog left it alone: their value stays.
    expect(saveCustomEdit(edit, withValues(element, "C"), { title: "A" })).toMatchObject({
      patch: { data: { values: { title: "C" } } },
    });
  });

  it.each([
    ["gone", undefined, "Este card não está mais no quadro."],
    ["changed type", createNoteElement(), "Este card não está mais no quadro."],
    ["unreadable now", { ...card("A"), data: { descriptor: 3 } }, "Não foi possível ler os dados deste card."],
  ])("reports a card that is %s", (_name, current, error) => {
    expect(saveCustomEdit(opened(card("A")), current, { title: "B" })).toEqual({ error });
  });

  it("writes a UML class and a service with their display names", () => {
    const uml = createUmlClassElement(defaultUmlClass("Pedido"));
    const umlEdit = opened(uml);
    const umlSave = saveCustomEdit(umlEdit, uml, { ...defaultUmlClass("Fatura") });
    expect(umlSave).toMatchObject({ patch: { label: "Fatura" } });
    const service = createInfrastructureServiceElement(defaultInfrastructureService({ name: "api" }));
    expect(saveCustomEdit(opened(service), undefined, defaultInfrastructureService())).toEqual({
      error: "Este serviço não está mais no quadro.",
    });
    expect(saveCustomEdit(opened(service), service, defaultInfrastructureService({ name: "fila" }))).toMatchObject({
      patch: { label: "fila" },
    });
  });
});
