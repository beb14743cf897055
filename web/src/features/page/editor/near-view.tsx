import { useCallback, useRef, useState, type ReactNode, type RefCallback } from "react";
import { flushSync } from "react-dom";
import { scrollerOf } from "./block-window";

/*
 * Heavy bodies of a page's blocks (a board's canvas, a diagram, an image's download) are made only once their
 * block comes near the view, and then kept: a page opens and answers keys at the cost of its text, whatever it
 * embeds further down. Until then the block shows a plain box of its height. Printing shows every body.
 */

/** How far beyond the view, above and below, a block counts as near: one screen of its scroller. */
const NEAR_MARGIN = "100% 0px 100% 0px";

interface Waiting {
  element: Element;
  show: () => void;
  observer: IntersectionObserver | null;
  frame: number;
}

const waiting = new Set<Waiting>();
/** One observer per scroller, shared by every block inside it. */
const observers = new WeakMap<object, IntersectionObserver>();
/** The key of the observer of blocks in a document that scrolls itself. */
const VIEWPORT = {};
let printing = false;

function done(entry: Waiting): void {
  waiting.delete(entry);
  entry.observer?.unobserve(entry.element);
  cancelAnimationFrame(entry.frame);
}

function showNow(entry: Waiting): void {
  done(entry);
  entry.show();
}

function onIntersection(entries: IntersectionObserverEntry[]): void {
  for (const { target, isIntersecting } of entries) {
    if (!isIntersecting) continue;
    for (const entry of waiting) if (entry.element === target) showNow(entry);
  }
}

function observerFor(root: Element | null): IntersectionObserver {
  const key = root ?? VIEWPORT;
  let observer = observers.get(key);
  if (observer === undefined) {
    // A margin applies to the observer's root only: the scroller, so blocks below its fold count as near.
    observer = new IntersectionObserver(onIntersection, { root, rootMargin: NEAR_MARGIN });
    observers.set(key, observer);
  }
  return observer;
}

/** Starts watching once the element is in the page: a node view's element is placed after it is made. */
function watch(entry: Waiting): void {
  entry.frame = 0;
  if (!waiting.has(entry)) return;
  if (!entry.element.isConnected) {
    entry.frame = requestAnimationFrame(() => watch(entry));
    return;
  }
  entry.observer = observerFor(scrollerOf(entry.element));
  entry.observer.observe(entry.element);
}

if (typeof window !== "undefined") {
  window.addEventListener("beforeprint", () => {
    printing = true;
    for (const entry of [...waiting]) showNow(entry);
  });
  window.addEventListener("afterprint", () => (printing = false));
}

const canWait = (): boolean => typeof IntersectionObserver !== "undefined" && !printing;

/**
 * Calls `show` once `element` comes within a screen of the view (at once where nothing can tell, or while
 * printing). Gives the function that stops waiting.
 */
export function whenNearView(element: Element, show: () => void): () => void {
  if (!canWait()) {
    show();
    return () => {};
  }
  const entry: Waiting = { element, show, observer: null, frame: 0 };
  waiting.add(entry);
  watch(entry);
  return () => done(entry);
}

/** Whether the element given to `ref` has come near the view; once it has, it stays so. */
export function useNearView<T extends Element>(): { ref: RefCallback<T>; near: boolean } {
  const [near, setNear] = useState(() => !canWait());
  const shown = useRef(near);
  const stop = useRef<(() => void) | null>(null);
  const ref = useCallback((element: T | null) => {
    stop.current?.();
    stop.current = null;
    if (element === null || shown.current) return;
    const show = () => {
      shown.current = true;
      setNear(true);
    };
    // Shown from an observer's call (or the print's) at once, so the body is there in the frame that follows.
    if (canWait()) stop.current = whenNearView(element, () => flushSync(show));
    else show();
  }, []);
  return { ref, near };
}

/** `children` once this place comes near the view; until then a plain box `height` pixels high. */
export function NearView({ height, children }: { height: number; children: ReactNode }) {
  const { ref, near } = useNearView<HTMLDivElement>();
  if (near) return children;
  return <div ref={ref} className="vd-near-view-waiting" data-near-view="waiting" style={{ height }} aria-hidden />;
}
