// @vitest-environment happy-dom
import { act, createElement, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import { useBoard, useBoardEdgeActions } from "../src/canvas/context.tsx";
import { MindMapView } from "../src/canvas/mind-map-view.tsx";
import { defaultMindMap } from "../src/mindmap/normalize.ts";
import type { MindMapData } from "../src/mindmap/types.ts";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement | null = null;

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  root = null;
});

function mount(element: ReturnType<typeof createElement>): HTMLElement {
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root?.render(element));
  return host;
}

const seen: MindMapData[] = [];

function Editable() {
  const [data, setData] = useState(defaultMindMap());
  return createElement(MindMapView, {
    data,
    variant: "board",
    onChange: (next: MindMapData) => {
      seen.push(next);
      setData(next);
    },
  });
}

const press = (target: Element, key: string) =>
  act(() => {
    target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
  });

const node = (view: HTMLElement, text: string) =>
  [...view.querySelectorAll<HTMLElement>("[role=treeitem]")].find((item) => item.textContent?.includes(text)) as HTMLElement;

describe("MindMapView", () => {
  it("Enter on the root adds a branch and edits it; Escape cancels; Delete removes a branch", () => {
    seen.length = 0;
    const view = mount(createElement(Editable));
    expect(view.querySelectorAll("[role=treeitem]")).toHaveLength(4);
    const rootNode = node(view, "Ideia central");
    expect(rootNode.getAttribute("aria-level")).toBe("1");
    press(rootNode, "Enter");
    expect(seen.at(-1)?.root.children).toHaveLength(4);
    const field = view.querySelector<HTMLInputElement>("input");
    expect(field?.defaultValue).toBe("Novo ramo");
    press(field as HTMLInputElement, "Escape");
    expect(view.querySelector("input")).toBeNull();
    press(node(view, "Ideia 2"), "Delete");
    expect(seen.at(-1)?.root.children.map((child) => child.text)).toEqual(["Ideia 1", "Ideia 3", "Novo ramo"]);
  });

  it("a key the map used does not reach what holds it; a read-only map changes nothing", () => {
    let outside = 0;
    const view = mount(
      createElement(
        "div",
        { onKeyDown: () => (outside += 1) },
        createElement(MindMapView, { data: defaultMindMap(), readOnly: true }),
      ),
    );
    press(node(view, "Ideia central"), "ArrowRight");
    expect(outside).toBe(0);
    expect(document.activeElement?.textContent).toContain("Ideia 1");
    press(node(view, "Ideia 1"), "Enter");
    expect(view.querySelector("input")).toBeNull();
  });
});

function PageMap(props: { onDelete?: () => void }) {
  const [data, setData] = useState(defaultMindMap());
  return createElement(MindMapView, { data, variant: "page", onChange: setData, onDelete: props.onDelete });
}

const action = (view: HTMLElement, label: string) =>
  view.querySelector<HTMLButtonElement>(`.vb-mm-actions button[aria-label="${label}"]`) as HTMLButtonElement;

describe("MindMapView in a page", () => {
  it("heads the map with its title, node count and actions that follow the chosen node", () => {
    let deleted = 0;
    const view = mount(createElement(PageMap, { onDelete: () => (deleted += 1) }));
    expect(view.querySelector(".vb-mm-header")?.textContent).toContain("Mapa mental4 nós");
    expect(view.querySelector(".vb-mm-footer")?.textContent).toContain("F2 renomeia");
    // Nothing chosen yet: the actions act on the root, which has no sibling and cannot be removed.
    expect(action(view, "Adicionar nó irmão (Enter)").disabled).toBe(true);
    expect(action(view, "Remover nó").disabled).toBe(true);
    act(() => node(view, "Ideia 2").click());
    expect(document.activeElement).toBe(node(view, "Ideia 2"));
    expect(action(view, "Remover nó").disabled).toBe(false);
    act(() => action(view, "Adicionar nó irmão (Enter)").click());
    expect(view.querySelector(".vb-mm-header")?.textContent).toContain("5 nós");
    act(() => action(view, "Excluir mapa mental").click());
    expect(deleted).toBe(1);
  });

  it("keeps Ctrl+A on a node inside the map, where it selects nothing around it", () => {
    let outside = 0;
    const view = mount(createElement("div", { onKeyDown: () => (outside += 1) }, createElement(PageMap)));
    const rootNode = node(view, "Ideia central");
    const event = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    act(() => void rootNode.dispatchEvent(event));
    expect(event.defaultPrevented).toBe(true);
    expect(outside).toBe(0);
  });

  it("sizes the edit field as the node it replaces", () => {
    const view = mount(createElement(PageMap));
    press(node(view, "Ideia 1"), "F2");
    const field = view.querySelector<HTMLInputElement>("input.vb-mm-node");
    // The estimate for a depth-1 node of a short text: 158 wide, 36 high (no layout engine here to measure).
    expect([field?.style.width, field?.style.height]).toEqual(["158px", "36px"]);
  });
});

describe("board hooks", () => {
  it.each([
    ["useBoard", useBoard],
    ["useBoardEdgeActions", useBoardEdgeActions],
  ] as const)("%s outside a board fails with its name", (name, hook) => {
    function Probe() {
      hook();
      return null;
    }
    host = document.createElement("div");
    root = createRoot(host);
    expect(() => act(() => root?.render(createElement(Probe)))).toThrow(`${name} precisa ser usado dentro de <Board>.`);
  });
});
