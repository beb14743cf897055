import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView } from "@tiptap/pm/view";
import { changedSpan, forEachInSpan, type ChangedSpan } from "../../model";
import {
  blockAt,
  blockStarts,
  clampRun,
  DEFAULT_METRICS,
  drawnIndices,
  estimateSize,
  mapRun,
  replacedAll,
  runAround,
  runHeight,
  sameIndices,
  segmentsOf,
  type BlockRun,
  type BlockSize,
  type Segment,
  type TextMetrics,
} from "./rules";

import { decorationsWithin } from "../highlights";
import { DRAWN_SPEC, STAND_IN_CLASS, windowedNodeViews } from "./stand-in";

/*
 * The editor draws only the top-level blocks near the view, and those holding the selection's ends; the
 * others stand in as empty blocks of their measured (or, never drawn, estimated) height. The browser's editing
 * work at each key grows with what the editable area holds, so a long page costs what a short one does. The
 * document itself is whole: find, copy, the outline, links and comments read it, not the screen.
 */

interface WindowState {
  run: BlockRun;
  /** Every block drawn, as printing needs. */
  everything: boolean;
  /** The same array as long as the same blocks are drawn. */
  drawn: readonly number[];
  /** The last change touched blocks standing in, whose runs' heights are then worked out again. */
  standInsChanged: boolean;
  decorations: DecorationSet;
}

type WindowMeta = { run: BlockRun } | { everything: boolean };

export const blockWindowKey = new PluginKey<WindowState>("vindraBlockWindow");

/** Drawn around the view: this many screens above and below it, drawn again once less than half is left. */
const SCREENS_AROUND = 2;
/** A run grown past this by a change (content pasted or loaded) is cut back to the selection's surroundings. */
const RUN_LIMIT = 400;

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    vindraBlockWindow: {
      /** Draws the blocks around the one holding `pos`, so its own element exists at once. */
      revealBlock: (pos: number) => ReturnType;
    };
  }
}

const viewportHeight = () => (typeof window === "undefined" ? 800 : Math.max(200, window.innerHeight));

/** Measured sizes of blocks as drawn, by node: a block unchanged since it was drawn stands in at its size. */
class BlockSizes {
  /** Measured sizes, and estimates of blocks never drawn (replaced once measured). */
  private readonly known = new WeakMap<PMNode, BlockSize>();
  metrics: TextMetrics = DEFAULT_METRICS;

  sizeOf = (node: PMNode): BlockSize => {
    let size = this.known.get(node);
    if (size === undefined) {
      size = estimateSize(node, this.metrics);
      this.known.set(node, size);
    }
    return size;
  };

  remember(node: PMNode, size: BlockSize): void {
    this.known.set(node, size);
  }
}

/** The top-level blocks of the selection's ends (the positions are resolved already: no walk of the page). */
function selectionEnds(state: EditorState): number[] {
  const last = state.doc.childCount - 1;
  const { $anchor, $head } = state.selection;
  return [Math.min($anchor.index(0), last), Math.min($head.index(0), last)];
}

function decorate(doc: PMNode, drawn: readonly number[]): DecorationSet {
  const starts = blockStarts(doc);
  return DecorationSet.create(
    doc,
    drawn.map((index) => Decoration.node(starts[index]!, starts[index]! + doc.child(index).nodeSize, {}, DRAWN_SPEC)),
  );
}

/** The drawn blocks outside a change, moved along by it: the same on both sides when only the changed blocks may differ. */
function outside(drawn: readonly number[], span: ChangedSpan, side: "old" | "new"): number[] {
  const end = side === "old" ? span.oldEnd : span.newEnd;
  const shift = side === "old" ? span.newEnd - span.oldEnd : 0;
  return drawn.filter((index) => index < span.start || index >= end).map((index) => (index >= end ? index + shift : index));
}

function nextState(sizes: BlockSizes, tr: Transaction, value: WindowState, oldState: EditorState, newState: EditorState) {
  const { doc } = newState;
  const count = doc.childCount;
  const meta = tr.getMeta(blockWindowKey) as WindowMeta | undefined;
  const around = () => {
    const height = viewportHeight();
    return runAround(doc, blockAt(doc, newState.selection.head), height, height * SCREENS_AROUND, sizes.sizeOf);
  };
  let { run, everything } = value;
  const span = tr.docChanged ? changedSpan([tr], oldState.doc, doc) : null;
  if (span !== null) {
    if (replacedAll(span, oldState.doc.childCount, count)) run = around();
    else {
      run = mapRun(run, span, count);
      if (run.to - run.from > RUN_LIMIT) run = around();
    }
  }
  if (meta !== undefined) {
    if ("run" in meta) run = clampRun(meta.run, count);
    else everything = meta.everything;
  }
  const fresh = everything
    ? Array.from({ length: count }, (_, index) => index)
    : drawnIndices(run, selectionEnds(newState), count);
  const drawn = sameIndices(fresh, value.drawn) ? value.drawn : fresh;
  if (span === null && everything === value.everything && drawn === value.drawn) {
    const same = run.from === value.run.from && run.to === value.run.to && !value.standInsChanged;
    return same ? value : { ...value, run, standInsChanged: false };
  }
  const kept = span !== null && meta === undefined && sameIndices(outside(value.drawn, span, "old"), outside(drawn, span, "new"));
  // A change that touched only drawn blocks leaves every run of stand-ins as it was.
  const standInsChanged =
    span !== null && (!kept || !allDrawn(value.drawn, span.start, span.oldEnd) || !allDrawn(drawn, span.start, span.newEnd));
  let decorations: DecorationSet;
  if (kept) {
    // Typing and other changes inside the drawn blocks: only the changed blocks' marks are made again.
    const mapped = value.decorations.map(tr.mapping, doc);
    const inSpan = new Set(drawn.filter((index) => index >= span.start && index < span.newEnd));
    const marks: Decoration[] = [];
    let index = span.start;
    forEachInSpan(doc, span.start, span.newEnd, span.from, (block, pos) => {
      if (inSpan.has(index++)) marks.push(Decoration.node(pos, pos + block.nodeSize, {}, DRAWN_SPEC));
    });
    decorations = mapped.remove(decorationsWithin(mapped, span.from, span.to)).add(doc, marks);
  } else decorations = decorate(doc, drawn);
  return { run, everything, drawn, standInsChanged, decorations };
}

/** Whether every block from `from` to `to` is drawn. */
function allDrawn(drawn: readonly number[], from: number, to: number): boolean {
  let inside = 0;
  for (const index of drawn) if (index >= from && index < to) inside += 1;
  return inside === to - from;
}

/** The element of top-level block `index`: drawn, or its stand-in. */
function blockElement(view: EditorView, index: number, direct: boolean): HTMLElement | null {
  const element = direct ? view.dom.children[index] : view.nodeDOM(blockStarts(view.state.doc)[index]!);
  return element instanceof HTMLElement ? element : null;
}

function scrollerOf(element: HTMLElement): HTMLElement | null {
  for (let parent = element.parentElement; parent !== null; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    if ((overflowY === "auto" || overflowY === "scroll") && parent.scrollHeight > parent.clientHeight) return parent;
  }
  return null;
}

const RUN_CLASS = "vd-stand-in-run";

/**
 * Follows the view: lays out the runs of stand-ins, measures the drawn blocks, moves the run of drawn blocks
 * when the view nears its ends, and keeps the block at the top of the view where it was.
 */
class WindowFollower {
  private frame = 0;
  /** The first stand-in of each run, with the height it was given. */
  private spacers = new Map<HTMLElement, string>();
  private laidOut: WindowState | null = null;

  constructor(
    private readonly view: EditorView,
    private readonly sizes: BlockSizes,
  ) {
    view.setProps({ nodeViews: windowedNodeViews(view) });
    window.addEventListener("scroll", this.schedule, { capture: true, passive: true });
    window.addEventListener("resize", this.schedule);
    window.addEventListener("beforeprint", this.drawEverything);
    window.addEventListener("afterprint", this.drawRun);
    this.layOut();
    this.schedule();
  }

  update(view: EditorView, previous: EditorState): void {
    this.layOut();
    if (view.state.doc !== previous.doc || blockWindowKey.getState(view.state) !== blockWindowKey.getState(previous)) {
      this.schedule();
    }
  }

  destroy(): void {
    cancelAnimationFrame(this.frame);
    window.removeEventListener("scroll", this.schedule, { capture: true });
    window.removeEventListener("resize", this.schedule);
    window.removeEventListener("beforeprint", this.drawEverything);
    window.removeEventListener("afterprint", this.drawRun);
  }

  private element(index: number): HTMLElement | null {
    return blockElement(this.view, index, this.view.dom.childElementCount === this.view.state.doc.childCount);
  }

  /** Gives the first stand-in of every run the run's height; the others take no room. */
  private layOut(): void {
    const state = blockWindowKey.getState(this.view.state);
    if (
      !state ||
      state === this.laidOut ||
      (this.laidOut !== null && state.drawn === this.laidOut.drawn && !state.standInsChanged)
    ) {
      this.laidOut = state ?? null;
      return;
    }
    this.laidOut = state;
    const { doc } = this.view.state;
    const next = new Map<HTMLElement, string>();
    for (const segment of segmentsOf(state.drawn, doc.childCount)) {
      if (segment.drawn) continue;
      const spacer = this.element(segment.from);
      if (spacer === null) continue;
      const height = `${runHeight(doc, segment.from, segment.to, this.sizes.sizeOf)}px`;
      const margin = segment.from === 0 ? "0px" : `${this.sizes.sizeOf(doc.child(segment.from)).gap}px`;
      if (this.spacers.get(spacer) !== height || spacer.style.marginTop !== margin) {
        spacer.classList.add(RUN_CLASS);
        spacer.style.height = height;
        spacer.style.marginTop = margin;
      }
      next.set(spacer, height);
    }
    for (const spacer of this.spacers.keys()) {
      if (next.has(spacer)) continue;
      spacer.classList.remove(RUN_CLASS);
      spacer.style.height = "";
      spacer.style.marginTop = "";
    }
    this.spacers = next;
  }

  private readonly schedule = () => {
    if (this.frame === 0) this.frame = requestAnimationFrame(this.follow);
  };

  private readonly drawEverything = () => this.dispatch({ everything: true });
  private readonly drawRun = () => this.dispatch({ everything: false });

  private dispatch(meta: WindowMeta): void {
    if (this.view.isDestroyed) return;
    this.view.dispatch(this.view.state.tr.setMeta(blockWindowKey, meta).setMeta("addToHistory", false));
  }

  private readonly follow = () => {
    this.frame = 0;
    const { view } = this;
    const state = blockWindowKey.getState(view.state);
    const { doc } = view.state;
    const count = doc.childCount;
    if (view.isDestroyed || !state || state.everything || count === 0 || !view.dom.isConnected) return;
    if (view.dom.getBoundingClientRect().height === 0) return;
    const height = viewportHeight();
    const { from, to } = state.run;
    if (from < to) {
      const coversTop = from === 0 || (this.element(from)?.getBoundingClientRect().top ?? 0) <= -height * (SCREENS_AROUND / 2);
      const coversBottom =
        to === count || (this.element(to - 1)?.getBoundingClientRect().bottom ?? 0) >= height * (1 + SCREENS_AROUND / 2);
      if (coversTop && coversBottom) return;
    }
    this.measure(state.drawn);
    const segments = segmentsOf(state.drawn, count);
    // The block at the top of the view stays where it is, whatever the blocks above it measure once drawn.
    const anchor = this.blockAt(0, segments);
    const run = {
      from: this.blockAt(-height * SCREENS_AROUND, segments).index,
      to: this.blockAt(height * (1 + SCREENS_AROUND), segments).index + 1,
    };
    this.dispatch({ run: clampRun(run, count) });
    const moved = (this.element(anchor.index)?.getBoundingClientRect().top ?? anchor.top) - anchor.top;
    if (Math.abs(moved) >= 0.5) {
      const scroller = scrollerOf(view.dom);
      if (scroller) scroller.scrollTop += moved;
      else window.scrollBy(0, moved);
    }
  };

  /** Sizes of the drawn blocks as they are now, and the width the estimates use. */
  private measure(drawn: readonly number[]): void {
    const { doc } = this.view.state;
    const width = this.view.dom.clientWidth;
    if (width > 0) this.sizes.metrics = { ...this.sizes.metrics, width };
    for (const index of drawn) {
      const block = this.element(index);
      if (block === null || block.classList.contains(STAND_IN_CLASS)) continue;
      const gap = index === 0 ? 0 : Number.parseFloat(getComputedStyle(block).marginTop) || 0;
      this.sizes.remember(doc.child(index), { height: block.getBoundingClientRect().height, gap });
    }
  }

  /** The block at height `y` of the window, with where its top is: drawn blocks are measured, stand-ins counted. */
  private blockAt(y: number, segments: readonly Segment[]): { index: number; top: number } {
    const { doc } = this.view.state;
    let last = { index: doc.childCount - 1, top: 0 };
    for (const segment of segments) {
      const box = this.element(segment.from)?.getBoundingClientRect();
      if (!box) continue;
      if (segment.drawn) {
        last = { index: segment.from, top: box.top };
        if (box.bottom > y) return last;
        continue;
      }
      let top = box.top;
      for (let index = segment.from; index < segment.to; index += 1) {
        const size = this.sizes.sizeOf(doc.child(index));
        if (index > segment.from) top += size.gap;
        last = { index, top };
        if (top + size.height > y) return last;
        top += size.height;
      }
    }
    return last;
  }
}

/** Moves the selection to an end of the page; the browser's own move would stop at the last drawn block. */
function toEdge(view: EditorView, edge: "start" | "end", extend: boolean): boolean {
  if (!view.editable) return false;
  const { doc, selection } = view.state;
  const target = edge === "start" ? Selection.atStart(doc) : Selection.atEnd(doc);
  const next = extend ? TextSelection.between(selection.$anchor, target.$head) : target;
  view.dispatch(view.state.tr.setSelection(next).scrollIntoView());
  return true;
}

export const VindraBlockWindow = Extension.create<Record<string, never>, { sizes: BlockSizes }>({
  name: "vindraBlockWindow",
  // Its view must give the editor its node views before the shared document's content is first drawn.
  priority: 1_001,

  addStorage() {
    return { sizes: new BlockSizes() };
  },

  addCommands() {
    return {
      revealBlock:
        (pos) =>
        ({ tr, dispatch }) => {
          const height = viewportHeight();
          const run = runAround(tr.doc, blockAt(tr.doc, pos), height, height, this.storage.sizes.sizeOf);
          dispatch?.(tr.setMeta(blockWindowKey, { run }).setMeta("addToHistory", false));
          return true;
        },
    };
  },

  addKeyboardShortcuts() {
    return {
      "Mod-Home": () => toEdge(this.editor.view, "start", false),
      "Mod-End": () => toEdge(this.editor.view, "end", false),
      "Shift-Mod-Home": () => toEdge(this.editor.view, "start", true),
      "Shift-Mod-End": () => toEdge(this.editor.view, "end", true),
    };
  },

  addProseMirrorPlugins() {
    const { sizes } = this.storage;
    return [
      new Plugin<WindowState>({
        key: blockWindowKey,
        state: {
          init: (_, state) => {
            const run = runAround(state.doc, 0, 0, viewportHeight() * (1 + SCREENS_AROUND), sizes.sizeOf);
            const drawn = drawnIndices(run, selectionEnds(state), state.doc.childCount);
            return { run, everything: false, drawn, standInsChanged: false, decorations: decorate(state.doc, drawn) };
          },
          apply: (tr, value, oldState, newState) => nextState(sizes, tr, value, oldState, newState),
        },
        props: {
          decorations: (state) => blockWindowKey.getState(state)?.decorations,
        },
        view: (view) => new WindowFollower(view, sizes),
      }),
    ];
  },
});
