// @vitest-environment happy-dom
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { createCardElement, createCustomElement, type CustomElement, type ElementPatch } from "@vindra/board";
import { act, useState, type ReactNode } from "react";
import { describe, expect, it } from "vitest";
import { mount } from "../../../ui/test-mount";
import type { DocumentMetadata } from "../outside";
import { BoardCardBody } from "./board-card-body";
import { DocumentReferenceCard } from "./document-reference-card";

const WS = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const ANA = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";

/** Draws `node` where the workspace's members are known: Ana Souza. */
function show(node: ReactNode): HTMLElement {
  const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity, retry: false } } });
  client.setQueryData(
    ["workspaces", WS, "members"],
    [{ userId: ANA, displayName: "Ana Souza", role: "editor", status: "active", createdAt: "2026-01-01T00:00:00.000Z" }],
  );
  return mount(<QueryClientProvider client={client}>{node}</QueryClientProvider>).host;
}

const type = (field: HTMLTextAreaElement, value: string) =>
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
    setter.call(field, value);
    field.setSelectionRange(value.length, value.length);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });

const key = (field: HTMLElement, name: string) => {
  const event = new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true });
  act(() => void field.dispatchEvent(event));
  return event;
};

const page = (id: string, kind: "page" | "board"): DocumentMetadata =>
  ({ id, kind, title: "Plano", workspaceId: WS }) as DocumentMetadata;

describe("document reference card", () => {
  const reference = (data: CustomElement["data"], size = { width: 240, height: 56 }): CustomElement =>
    createCustomElement("vindra.document-reference", { ...size, data });

  it("offers the preview only for listed pages and grows or shrinks the element with it", () => {
    const patches: ElementPatch[] = [];
    const element = reference({ documentId: "p", kind: "page", extra: 1 }, { width: 300, height: 60 });
    const view = show(
      <DocumentReferenceCard
        document={page("p", "page")}
        openDocument={() => undefined}
        element={element}
        update={(patch) => patches.push(patch)}
        readOnly={false}
        workspaceId={WS}
      />,
    );
    act(() => (view.querySelector('[aria-label="Mostrar prévia da página"]') as HTMLButtonElement).click());
    expect(patches).toEqual([{ data: { documentId: "p", kind: "page", extra: 1, showPreview: true }, width: 300, height: 220 }]);

    const board = show(
      <DocumentReferenceCard
        document={page("b", "board")}
        openDocument={() => undefined}
        element={reference({ documentId: "b", kind: "board", showPreview: true })}
        update={() => undefined}
        readOnly={false}
        workspaceId={WS}
      />,
    );
    expect(board.querySelector('[aria-label="Mostrar prévia da página"]')).toBeNull();
    expect(board.querySelector("[data-page-preview]")).toBeNull();
    expect(board.querySelector('[aria-label="Abrir quadro Plano"]')).not.toBeNull();
  });

  it("names a deleted page unavailable and offers no way to open it", () => {
    const view = show(
      <DocumentReferenceCard
        document={undefined}
        openDocument={() => undefined}
        element={reference({ documentId: "gone", kind: "page" })}
        update={() => undefined}
        readOnly={false}
        workspaceId={WS}
      />,
    );
    expect(view.textContent).toContain("Página referenciada");
    expect(view.textContent).toContain("Documento indisponível");
    expect(view.querySelectorAll("button")).toHaveLength(0);
  });
});

/** A card whose updates land, as the board would apply them. */
function LiveCard({ onBody }: { onBody: (body: string) => void }) {
  const [card, setCard] = useState(() => createCardElement({}));
  return (
    <BoardCardBody
      element={card}
      update={(patch) => {
        setCard((current) => ({ ...current, ...patch, style: { ...current.style, ...patch.style } }));
        if (patch.body !== undefined) onBody(patch.body);
      }}
      readOnly={false}
      workspaceId={WS}
    />
  );
}

describe("card body", () => {
  it("stores a typed line break in the title as a space and shows mentions by name when read-only", () => {
    const patches: ElementPatch[] = [];
    const card = createCardElement({ title: "", body: "" });
    const view = show(<BoardCardBody element={card} update={(patch) => patches.push(patch)} readOnly={false} workspaceId={WS} />);
    type(view.querySelector('textarea[aria-label="Título do cartão"]') as HTMLTextAreaElement, "Um\ndois");
    expect(patches.at(-1)).toEqual({ title: "Um dois" });

    const shown = show(
      <BoardCardBody
        element={{ ...card, title: "", body: `Com @[Ana Souza](${ANA}) hoje` }}
        update={() => undefined}
        readOnly
        workspaceId={WS}
      />,
    );
    expect(shown.textContent).toContain("Sem título");
    expect(shown.querySelector(`[title="Ana Souza"]`)?.textContent).toBe("@Ana Souza");
  });

  it("offers people while @ is typed, inserts with Enter and keeps Escape from the board", () => {
    let body = "";
    const view = show(<LiveCard onBody={(next) => (body = next)} />);
    const field = view.querySelector('textarea[aria-label="Descrição do cartão"]') as HTMLTextAreaElement;
    let reachedBoard = 0;
    document.addEventListener("keydown", () => reachedBoard++);
    type(field, "Oi @an");
    expect(view.querySelector('[role="listbox"][aria-label="Mencionar pessoa"]')?.textContent).toContain("Ana Souza");
    expect(key(field, "Escape").defaultPrevented).toBe(true);
    expect(view.querySelector('[role="listbox"]')).toBeNull();
    type(field, "Oi @ana");
    key(field, "Enter");
    expect(body).toBe(`Oi @[Ana Souza](${ANA}) `);
    expect(reachedBoard).toBe(0);
  });
});
