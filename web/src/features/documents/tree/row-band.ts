import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";

/*
 * Which rows of a list of rows of one height are in the page: those in the scrolled view, a few beyond each
 * edge, and any held there (focus, menu, rename, drag). With one height a row's place is its index times that
 * height, so a list of thousands costs nothing per row: no measures to make again when a key of a search
 * changes the rows.
 */

export interface RowBand {
  /** The first and last index in view and beyond, inclusive; 0 and −1 when none. */
  readonly first: number;
  readonly last: number;
}

const NONE: RowBand = { first: 0, last: -1 };

export interface BandInput {
  /** The scroll area's scroll offset and height. */
  readonly top: number;
  readonly viewHeight: number;
  /** Where the list starts in the scrolled content. */
  readonly margin: number;
  readonly rowHeight: number;
  readonly count: number;
  /** Rows drawn beyond each edge of the view. */
  readonly overscan: number;
}

export function rowBand({ top, viewHeight, margin, rowHeight, count, overscan }: BandInput): RowBand {
  if (count === 0 || rowHeight <= 0) return NONE;
  const first = Math.max(0, Math.floor((top - margin) / rowHeight) - overscan);
  const last = Math.min(count - 1, Math.ceil((top + viewHeight - margin) / rowHeight) - 1 + overscan);
  return first > last ? NONE : { first, last };
}

/** The indexes to draw, in order: the band's and the held ones (indexes of this list, any order). */
export function drawnIndexes(band: RowBand, held: readonly number[]): number[] {
  const indexes: number[] = [];
  for (let at = band.first; at <= band.last; at += 1) indexes.push(at);
  const outside = held.filter((at) => at < band.first || at > band.last);
  if (outside.length === 0) return indexes;
  return [...new Set([...indexes, ...outside])].sort((a, b) => a - b);
}

interface View {
  readonly top: number;
  readonly height: number;
}

/**
 * The band of rows to draw, following the scroll area's scrolling and size. The view is taken again only when
 * the band it gives changes, so scrolling within a row draws nothing; the first drawing already holds the rows
 * in view, before the scroll area is measured.
 */
export function useRowBand(scrollArea: RefObject<HTMLElement | null>, input: Omit<BandInput, "top" | "viewHeight">): RowBand {
  const [view, setView] = useState<View>(() => ({
    top: scrollArea.current?.scrollTop ?? 0,
    height: scrollArea.current?.clientHeight || window.innerHeight,
  }));
  const latest = useRef(input);
  useLayoutEffect(() => {
    latest.current = input;
  });
  // After the drawing's layout effects: the scroll area's reference is set only after those of the lists inside it.
  useEffect(() => {
    const area = scrollArea.current;
    if (!area) return;
    const follow = () => {
      const next = { top: area.scrollTop, height: area.clientHeight };
      setView((current) => {
        const before = rowBand({ ...latest.current, top: current.top, viewHeight: current.height });
        const after = rowBand({ ...latest.current, top: next.top, viewHeight: next.height });
        return before.first === after.first && before.last === after.last ? current : next;
      });
    };
    follow();
    area.addEventListener("scroll", follow, { passive: true });
    const resize = new ResizeObserver(follow);
    resize.observe(area);
    return () => {
      area.removeEventListener("scroll", follow);
      resize.disconnect();
    };
  }, [scrollArea]);
  return rowBand({ ...input, top: view.top, viewHeight: view.height });
}
