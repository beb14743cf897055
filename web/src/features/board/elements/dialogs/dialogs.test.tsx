// @vitest-environment happy-dom
import { defaultInfrastructureService, defaultUmlClass, type InfrastructureServiceData, type UmlClassData } from "@vindra/board";
import { act } from "react";
import { describe, expect, it } from "vitest";
import { mount } from "../../../../ui/test-mount";
import { InfrastructureServiceDialog } from "./infrastructure-service-dialog";
import { UmlClassDialog } from "./uml-class-dialog";

const field = (label: string) =>
  document.querySelector(`[aria-label="${label}"], #${CSS.escape(labelFor(label))}`) as HTMLInputElement;
const labelFor = (text: string) =>
  [...document.querySelectorAll("label")].find((label) => label.textContent?.replace(" *", "") === text)?.htmlFor ?? "none";

function typeInto(input: HTMLInputElement, value: string) {
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const press = (name: string) =>
  act(() => [...document.querySelectorAll("button")].find((button) => button.textContent === name)!.click());

describe("UML class dialog", () => {
  it("asks for a name, then saves without the rows left unnamed", () => {
    const saved: UmlClassData[] = [];
    const data = { ...defaultUmlClass(""), name: "" };
    mount(
      <UmlClassDialog open onOpenChange={() => undefined} data={data} readOnly={false} onSave={(next) => saved.push(next)} />,
    );
    press("Salvar");
    expect(document.body.textContent).toContain("Informe o nome da classe.");
    typeInto(field("Nome"), "Pedido");
    press("Adicionar");
    press("Adicionar");
    const names = document.querySelectorAll('[aria-label="Nome do atributo"]');
    typeInto(names[0] as HTMLInputElement, "total");
    press("Salvar");
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({ name: "Pedido", attributes: [{ name: "total", visibility: "-" }], methods: [] });
  });
});

describe("infrastructure service dialog", () => {
  it("reads the port, uptime and tags as the card stores them", () => {
    const saved: InfrastructureServiceData[] = [];
    mount(
      <InfrastructureServiceDialog
        open
        onOpenChange={() => undefined}
        data={defaultInfrastructureService({ name: "api" })}
        readOnly={false}
        onSave={(next) => saved.push(next)}
      />,
    );
    typeInto(field("Porta"), "80.5");
    typeInto(field("Uptime (%)"), "99.456");
    typeInto(field("Tags"), " api, , pagamentos ,api");
    press("Salvar");
    expect(saved[0]).toMatchObject({ name: "api", port: null, uptime: 99.46, tags: ["api", "pagamentos"] });
  });
});
