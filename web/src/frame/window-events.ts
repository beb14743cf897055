import { useEffect, useLayoutEffect, useRef } from "react";

/** The page-wide requests modules make of each other; the handling screen gives each detail its shape. */
export const WINDOW_EVENTS = [
  "vindra:create-document",
  "vindra:share-document",
  "vindra:move-document",
  "vindra:duplicate-document",
  "vindra:remove-document",
  "vindra:copy-document-link",
  "vindra:open-page-history",
  "vindra:open-page-appearance",
  "vindra:focus-title",
  "vindra:toggle-find",
  "vindra:toggle-comments",
  "vindra:flush-save",
  "vindra:export-page",
  "vindra:export-page-json",
  "vindra:import-page",
  "vindra:append-page-paragraph",
  "vindra:focus-page-start",
  "vindra:page-draft-promoted",
  "vindra:page-restored",
  "vindra:session-expired",
] as const;

export type WindowEventName = (typeof WINDOW_EVENTS)[number];

/** Raises a window event; `detail` is the handler's to read. */
export function dispatchWindowEvent(name: WindowEventName, detail?: unknown): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

/** Listens for a window event; the returned function stops listening. */
export function listenWindowEvent(name: WindowEventName, handler: (detail: unknown) => void): () => void {
  const listener = (event: Event) => handler(event instanceof CustomEvent ? event.detail : undefined);
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}

/** Listens while the component is mounted, always calling the latest handler. */
export function useWindowEvent(name: WindowEventName, handler: (detail: unknown) => void): void {
  const latest = useRef(handler);
  useLayoutEffect(() => {
    latest.current = handler;
  });
  useEffect(() => listenWindowEvent(name, (detail) => latest.current(detail)), [name]);
}
