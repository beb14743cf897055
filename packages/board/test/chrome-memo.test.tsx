// @vitest-environment happy-dom
// A host draws its board again on every change the board reports (each step of a drag among them), giving new
// option objects, menu callbacks and top-bar content each time: the chrome around the canvas is drawn again only
// when something it shows changed.
import { act, createElement, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";

const drawn = { editingChrome: 0 };
vi.mock("../src/canvas/chrome/editing-chrome.tsx", () => ({
  default: (props: { actions: ReactNode }) => {
    drawn.editingChrome += 1;
    return createElement("div", null, props.actions);
  },
}));

const { Board } = await import("../src/canvas/board.tsx");

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement | null = null;

afterEach(() => {
  act(() => root?.unmount());
  host?.remove();
  root = null;
});

/** The board as a host screen gives it: every option written inline. */
const screen = (saving: number, bars = true) =>
  createElement(Board, {
    chrome: { panelToggles: true, toolbar: bars, topBar: bars, hints: bars },
    getContextMenuActions: () => [],
    toolbarActions: createElement("span", { "data-saving": "" }, String(saving)),
  });

describe("the board's chrome under a host that draws again", () => {
  it("is not drawn again for options that read the same, and shows the host's new top-bar content", async () => {
    host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    await act(async () => root?.render(screen(0)));
    const drawnFirst = drawn.editingChrome;
    expect(host.querySelector("[data-saving]")?.textContent).toBe("0");

    await act(async () => root?.render(screen(0)));
    expect(drawn.editingChrome).toBe(drawnFirst);

    await act(async () => root?.render(screen(1)));
    expect(host.querySelector("[data-saving]")?.textContent).toBe("1");
    expect(drawn.editingChrome).toBe(drawnFirst);

    // Options that read otherwise are taken.
    await act(async () => root?.render(screen(1, false)));
    expect(host.querySelector("[data-saving]")).toBeNull();
  });
});
