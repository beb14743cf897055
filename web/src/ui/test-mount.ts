import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach } from "vitest";

// React flushes the updates made inside act() before it returns, and warns of any made outside it.
(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const roots: Root[] = [];

afterEach(() => {
  act(() => {
    for (const root of roots.splice(0)) root.unmount();
  });
  // Menus and dialogs draw into portals on the body, beside the hosts.
  document.body.replaceChildren();
});

export interface Mounted {
  /** The element the tree is drawn in. */
  host: HTMLElement;
  /** Draws another tree in the same root, as a parent's next render would. */
  rerender: (node: ReactNode) => void;
}

/** Draws `node` under act() in a new element at the end of `parent`; it is unmounted after the case. */
export function mount(node: ReactNode, parent: HTMLElement = document.body): Mounted {
  const host = parent.appendChild(document.createElement("div"));
  const root = createRoot(host);
  roots.push(root);
  const rerender = (next: ReactNode) => act(() => root.render(next));
  rerender(node);
  return { host, rerender };
}
