import { useCallback, useEffect, useRef, useState } from "react";
import { useMediaQuery } from "../../ui/use-media-query";

/*
 * The sidebar's collapsed state. Wide windows remember it; at 760 px and below the sidebar is a drawer that
 * starts closed, closes on every change of workspace or document, and keeps the page from scrolling while open.
 */

export const SIDEBAR_KEY = "vindra:ui:sidebar:v1";
export const NARROW_QUERY = "(max-width: 760px)";

function readStored(): boolean {
  try {
    return window.localStorage.getItem(SIDEBAR_KEY) === "collapsed";
  } catch {
    return false;
  }
}

function store(collapsed: boolean): void {
  try {
    window.localStorage.setItem(SIDEBAR_KEY, collapsed ? "collapsed" : "expanded");
  } catch {
    // Not remembered; the default comes back on the next load.
  }
}

export function useSidebarState(workspaceId: string, documentId: string | null) {
  const narrow = useMediaQuery(NARROW_QUERY);
  const [collapsed, setCollapsedState] = useState(() => window.matchMedia?.(NARROW_QUERY).matches === true || readStored());
  const narrowRef = useRef(narrow);

  const setCollapsed = useCallback((next: boolean) => {
    setCollapsedState(next);
    if (!narrowRef.current) store(next);
  }, []);

  // Becoming narrow closes the drawer; leaving the narrow layout brings back what was stored.
  useEffect(() => {
    if (narrowRef.current === narrow) return;
    narrowRef.current = narrow;
    setCollapsedState(narrow ? true : readStored());
  }, [narrow]);

  useEffect(() => {
    if (narrowRef.current) setCollapsedState(true);
  }, [workspaceId, documentId]);

  const open = narrow && !collapsed;
  useEffect(() => {
    if (!open) return;
    const previous = document.body.style.overflow;
    document.body.style.overflow = "hidden";
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") setCollapsedState(true);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => {
      document.body.style.overflow = previous;
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [open]);

  /** Sidebar actions close the drawer on narrow windows. */
  const afterSidebarAction = useCallback(() => {
    if (narrowRef.current) setCollapsedState(true);
  }, []);

  return { narrow, collapsed, setCollapsed, afterSidebarAction };
}

/** Publishes the header's height as a custom property of the root element while the layout lives. */
export function useHeaderHeightVariable(header: HTMLElement | null): void {
  useEffect(() => {
    if (!header) return;
    const root = document.documentElement;
    let published = "";
    // Set only when it changes: a new value restyles the whole page.
    const publish = (height: number) => {
      const value = `${height}px`;
      if (value === published) return;
      published = value;
      root.style.setProperty("--vd-workspace-header-height", value);
    };
    publish(header.getBoundingClientRect().height);
    let stop: () => void;
    if (typeof ResizeObserver !== "undefined") {
      // The observer's own measure, so that no extra layout is forced.
      const observer = new ResizeObserver((entries) => {
        const box = entries.at(-1)?.borderBoxSize?.[0];
        publish(box ? box.blockSize : header.getBoundingClientRect().height);
      });
      observer.observe(header);
      stop = () => observer.disconnect();
    } else {
      const onResize = () => publish(header.getBoundingClientRect().height);
      window.addEventListener("resize", onResize);
      stop = () => window.removeEventListener("resize", onResize);
    }
    return () => {
      stop();
      root.style.removeProperty("--vd-workspace-header-height");
    };
  }, [header]);
}

/** Whether a key press happened where typing goes (the search shortcut leaves those alone). */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName);
}
