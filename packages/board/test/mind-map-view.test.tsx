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
