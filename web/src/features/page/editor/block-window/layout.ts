import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorView } from "@tiptap/pm/view";
import { blockStarts, segmentsOf, type BlockSize } from "./rules";

/**
 * Where the page's top-level blocks are on screen: drawn blocks by their elements, blocks standing in by
 * their sizes counted down from the top of their run's box. Coordinates are the window's.
 */
export class BlockLayout {
  private readonly direct: boolean;

  constructor(
    private readonly view: EditorView,
    private readonly drawn: readonly number[],
    private readonly sizeOf: (node: PMNode) => BlockSize,
  ) {
    // Top-level elements are the blocks' own unless something else (a widget) stands between them.
    this.direct = view.dom.childElementCount === view.state.doc.childCount;
  }

  /** The element of top-level block `index`: drawn, or its stand-in. */
  element(index: number): HTMLElement | null {
    const { view } = this;
    const element = this.direct ? view.dom.children[index] : view.nodeDOM(blockStarts(view.state.doc)[index]!);
    return element instanceof HTMLElement ? element : null;
  }

  /** The top of block `index`, or none when its run has no box. */
  top(index: number): number | null {
    return this.tops([index])[0]!;
  }

  /**
   * The tops of blocks `indices`, in ascending order: one pass down the page, the heights of a run of stand-ins
   * summed once for all the blocks asked for in it.
   */
  tops(indices: readonly number[]): (number | null)[] {
    const { doc } = this.view.state;
    let from = -1;
    let at = 0;
    let top: number | null = null;
    return indices.map((index) => {
      const before = this.lastDrawnBefore(index + 1);
      if (before === index) return this.element(index)?.getBoundingClientRect().top ?? null;
      if (before + 1 !== from || at > index) {
        from = before + 1;
        at = from;
        top = this.element(from)?.getBoundingClientRect().top ?? null;
      }
      if (top === null) return null;
      for (; at < index; at += 1) top += this.sizeOf(doc.child(at)).height + this.sizeOf(doc.child(at + 1)).gap;
      return top;
    });
  }

  /** The block at height `y`, with where its top is (the last block, for a height below the page). */
  at(y: number): { index: number; top: number } {
    const { doc } = this.view.state;
    let last = { index: doc.childCount - 1, top: 0 };
    for (const segment of segmentsOf(this.drawn, doc.childCount)) {
      const box = this.element(segment.from)?.getBoundingClientRect();
      if (!box) continue;
      if (segment.drawn) {
        last = { index: segment.from, top: box.top };
        if (box.bottom > y) return last;
        continue;
      }
      let top = box.top;
      for (let index = segment.from; index < segment.to; index += 1) {
        const size = this.sizeOf(doc.child(index));
        if (index > segment.from) top += size.gap;
        last = { index, top };
        if (top + size.height > y) return last;
        top += size.height;
      }
    }
    return last;
  }

  /** The last drawn block before `index`, or -1. */
  private lastDrawnBefore(index: number): number {
    let low = 0;
    let high = this.drawn.length - 1;
    let found = -1;
    while (low <= high) {
      const middle = (low + high) >> 1;
      if (this.drawn[middle]! < index) {
        found = this.drawn[middle]!;
        low = middle + 1;
      } else high = middle - 1;
    }
    return found;
  }
}
