import { useCallback, useLayoutEffect, useState, type RefObject } from "react";

/** The rows drawn of a list whose rows all have one height, and the space standing for the rest, px. */
export interface RowWindow {
  /** The first row drawn. */
  start: number;
  /** One past the last row drawn. */
  end: number;
  padTop: number;
  padBottom: number;
}

/**
 * The rows in sight of a scroller at `scrollTop` showing `viewportHeight` px, with `overscan` more on each side.
 * Rows are never measured, so this costs the same with 50 rows or 10,000 loaded.
 */
export function rowWindow(
  scrollTop: number,
  viewportHeight: number,
  rowHeight: number,
  count: number,
  overscan: number,
): RowWindow {
  if (count === 0) return { start: 0, end: 0, padTop: 0, padBottom: 0 };
  const first = Math.floor(Math.max(0, scrollTop) / rowHeight);
  const last = Math.ceil((Math.max(0, scrollTop) + Math.max(0, viewportHeight)) / rowHeight);
  const start = Math.min(count - 1, Math.max(0, first - overscan));
  const end = Math.max(start + 1, Math.min(count, last + overscan));
  return { start, end, padTop: start * rowHeight, padBottom: (count - end) * rowHeight };
}

/** The scroll position that brings row `index` into sight moving as little as possible, or null when it is in sight. */
export function scrollToShow(index: number, scrollTop: number, viewportHeight: number, rowHeight: number): number | null {
  const top = index * rowHeight;
  if (top < scrollTop) return top;
  if (top + rowHeight > scrollTop + viewportHeight) return top + rowHeight - viewportHeight;
  return null;
}

/** The rows in sight, first and one past the last, without overscan. */
interface Sight {
  first: number;
  last: number;
}

/**
 * The window of a scroller's fixed-height rows, drawn again only when a row comes into or leaves sight (a scroll
 * inside one row, or more records loaded below, draw nothing new but the space below). `initialHeight` stands
 * for the scroller's height until it is measured, so the first rows draw with the list.
 */
export function useRowWindow(
  scroller: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  overscan: number,
  initialHeight: number,
): RowWindow & { scrollToIndex(index: number): void } {
  const [sight, setSight] = useState<Sight>({ first: 0, last: Math.ceil(initialHeight / rowHeight) });
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const read = () => {
      const first = Math.floor(element.scrollTop / rowHeight);
      const last = Math.ceil((element.scrollTop + element.clientHeight) / rowHeight);
      setSight((now) => (now.first === first && now.last === last ? now : { first, last }));
    };
    read();
    element.addEventListener("scroll", read, { passive: true });
    const resize = new ResizeObserver(read);
    resize.observe(element);
    return () => {
      element.removeEventListener("scroll", read);
      resize.disconnect();
    };
  }, [scroller, rowHeight]);
  const scrollToIndex = useCallback(
    (index: number) => {
      const element = scroller.current;
      if (!element) return;
      const top = scrollToShow(index, element.scrollTop, element.clientHeight, rowHeight);
      if (top !== null) element.scrollTop = top;
    },
    [scroller, rowHeight],
  );
  return {
    ...rowWindow(sight.first * rowHeight, (sight.last - sight.first) * rowHeight, rowHeight, count, overscan),
    scrollToIndex,
  };
}
