import { Extension, type Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, Selection, TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { Decoration, DecorationSet, type EditorView, type NodeViewConstructor } from "@tiptap/pm/view";
import { createContentComponent, ReactNodeView } from "@tiptap/react";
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
  type TextMetrics,
} from "./rules";

import { peekState } from "../plain-typing";
import { BlockLayout } from "./layout";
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
  /** Counts blocks revealed: each one holds the drawing still until the scroll that follows it is over. */
  reveals: number;
  decorations: DecorationSet;
}

type WindowMeta = { run: BlockRun; revealed?: true } | { everything: boolean };

export const blockWindowKey = new PluginKey<WindowState>("vindraBlockWindow");

/** Drawn around the view: this many screens above and below it, drawn again once less than half is left. */
const SCREENS_AROUND = 2;
/** A run grown past this by a change (content pasted or loaded) is cut back to the selection's surroundings. */
const RUN_LIMIT = 400;

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    vindraBlockWindow: {
      /**
       * Draws the blocks around the one holding `pos`, so its own element exists at once; nothing is drawn
       * again until the scroll to it that follows is over.
       */
      revealBlock: (pos: number) => ReturnType;
    };
  }
  interface Storage {
    vindraBlockWindow: BlockWindowStorage;
  }
}

export { blockAt, blockStarts, blockStartingAt } from "./rules";

/** The decorations lying inside `from`–`to`: not those of the blocks around it, which merely touch its ends. */
export function decorationsWithin(decorations: DecorationSet, from: number, to: number): Decoration[] {
  return decorations.find(from, to).filter((decoration) => decoration.from >= from && decoration.to <= to);
}

/** The tops of top-level blocks `indices` (ascending) in the window, as `blockTop` gives each; none without a layout. */
export function blockTops(editor: Editor, indices: readonly number[]): (number | null)[] | null {
  const state = blockWindowKey.getState(editor.state);
  if (!state || editor.isDestroyed) return null;
  return new BlockLayout(editor.view, state.drawn, editor.storage.vindraBlockWindow.sizes.sizeOf).tops(indices);
}

/** The height block `node` had when last drawn, or a guess at it: what a box standing for it should take. */
export function blockHeight(editor: Editor, node: PMNode): number {
  return (editor.storage.vindraBlockWindow?.sizes.sizeOf(node) ?? estimateSize(node)).height;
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
  let { run, everything, reveals } = value;
  const span = tr.docChanged ? changedSpan([tr], oldState.doc, doc) : null;
  if (span !== null) {
    if (replacedAll(span, oldState.doc.childCount, count)) run = around();
    else {
      run = mapRun(run, span, count);
      if (run.to - run.from > RUN_LIMIT) run = around();
    }
  }
  if (meta !== undefined) {
    if ("run" in meta) {
      run = clampRun(meta.run, count);
      if (meta.revealed) reveals += 1;
    } else everything = meta.everything;
  }
  const fresh = everything
    ? Array.from({ length: count }, (_, index) => index)
    : drawnIndices(run, selectionEnds(newState), count);
  const drawn = sameIndices(fresh, value.drawn) ? value.drawn : fresh;
  if (span === null && everything === value.everything && drawn === value.drawn) {
    const same = run.from === value.run.from && run.to === value.run.to && !value.standInsChanged && reveals === value.reveals;
    return same ? value : { ...value, run, reveals, standInsChanged: false };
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
  return { run, everything, drawn, standInsChanged, reveals, decorations };
}

/** Whether every block from `from` to `to` is drawn. */
function allDrawn(drawn: readonly number[], from: number, to: number): boolean {
  let inside = 0;
  for (const index of drawn) if (index >= from && index < to) inside += 1;
  return inside === to - from;
}

/**
 * The nearest ancestor that scrolls up and down, or none when the document itself scrolls. A box scrolling
 * sideways only (a wide table's) computes `auto` up and down too, but has nothing to scroll there.
 */
export function scrollerOf(element: Element): HTMLElement | null {
  for (let parent = element.parentElement; parent !== null; parent = parent.parentElement) {
    const { overflowY } = getComputedStyle(parent);
    if ((overflowY === "auto" || overflowY === "scroll") && parent.scrollHeight > parent.clientHeight) return parent;
  }
  return null;
}

const RUN_CLASS = "vd-stand-in-run";
/**
 * The last stand-in of the page's last run, given a box of `END_HEIGHT`: at every selection change WebKit works
 * out the editable area's last caret position, walking back from its end through every stand-in without a box
 * to the first with one, which without this box is the run's first, far before the caret.
 */
const END_CLASS = "vd-stand-in-end";
const END_HEIGHT = 1;
/** Frames without scrolling after which a scroll to a revealed block counts as over. */
const SETTLED_FRAMES = 3;

/**
 * Follows the view: lays out the runs of stand-ins, measures the drawn blocks, moves the run of drawn blocks
 * when the view nears its ends, and keeps the block of the caret (or at the top of the view) where it was.
 */
class WindowFollower {
  private frame = 0;
  /** The first stand-in of each run, with the height it was given. */
  private spacers = new Map<HTMLElement, string>();
  /** The last stand-in of the page's last run, when it has a box (see END_CLASS). */
  private end: HTMLElement | null = null;
  private laidOut: WindowState | null = null;
  /** While a scroll to a revealed block runs, nothing is drawn again, so the block stays where the scroll goes. */
  private holding = { reveals: 0, quiet: 0, scrolled: false, active: false };

  constructor(
    private readonly view: EditorView,
    private readonly sizes: BlockSizes,
  ) {
    window.addEventListener("scroll", this.scrolled, { capture: true, passive: true });
    window.addEventListener("resize", this.schedule);
    window.addEventListener("beforeprint", this.drawEverything);
    window.addEventListener("afterprint", this.drawRun);
    this.layOut();
    this.schedule();
  }

  update(view: EditorView, previous: EditorState): void {
    this.layOut();
    const state = blockWindowKey.getState(view.state);
    if (state && state.reveals !== this.holding.reveals) {
      this.holding = { reveals: state.reveals, quiet: 0, scrolled: false, active: true };
    }
    if (view.state.doc !== previous.doc || state !== blockWindowKey.getState(previous)) this.schedule();
  }

  destroy(): void {
    cancelAnimationFrame(this.frame);
    window.removeEventListener("scroll", this.scrolled, { capture: true });
    window.removeEventListener("resize", this.schedule);
    window.removeEventListener("beforeprint", this.drawEverything);
    window.removeEventListener("afterprint", this.drawRun);
  }

  private layout(state: EditorState = this.view.state): BlockLayout {
    return new BlockLayout(this.view, blockWindowKey.getState(state)?.drawn ?? [], this.sizes.sizeOf);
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
    const layout = this.layout();
    const next = new Map<HTMLElement, string>();
    let end: HTMLElement | null = null;
    for (const segment of segmentsOf(state.drawn, doc.childCount)) {
      if (segment.drawn) continue;
      const spacer = layout.element(segment.from);
      if (spacer === null) continue;
      // The page's last run ends in a box of its own (see END_CLASS), taken from the run's height.
      const last = segment.to === doc.childCount && segment.to - segment.from > 1 ? layout.element(segment.to - 1) : null;
      const total = runHeight(doc, segment.from, segment.to, this.sizes.sizeOf);
      const height = `${last === null ? total : Math.max(0, total - END_HEIGHT)}px`;
      const margin = segment.from === 0 ? "0px" : `${this.sizes.sizeOf(doc.child(segment.from)).gap}px`;
      if (this.spacers.get(spacer) !== height || spacer.style.marginTop !== margin) {
        spacer.classList.add(RUN_CLASS);
        spacer.style.height = height;
        spacer.style.marginTop = margin;
      }
      next.set(spacer, height);
      end = last;
    }
    for (const spacer of this.spacers.keys()) {
      if (next.has(spacer)) continue;
      spacer.classList.remove(RUN_CLASS);
      spacer.style.height = "";
      spacer.style.marginTop = "";
    }
    this.spacers = next;
    if (end !== this.end) {
      this.end?.classList.remove(END_CLASS);
      end?.classList.add(END_CLASS);
      this.end = end;
    }
  }

  private readonly scrolled = () => {
    this.holding.scrolled = true;
    this.schedule();
  };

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
    const { view, holding } = this;
    if (holding.active) {
      holding.quiet = holding.scrolled ? 0 : holding.quiet + 1;
      holding.scrolled = false;
      if (holding.quiet < SETTLED_FRAMES) return this.schedule();
      holding.active = false;
    }
    // A look at the blocks as they stand, which a typed character's transaction still to come leaves alike.
    const current = peekState(view);
    const state = blockWindowKey.getState(current);
    const { doc } = current;
    const count = doc.childCount;
    if (view.isDestroyed || !state || state.everything || count === 0 || !view.dom.isConnected) return;
    if (view.dom.getBoundingClientRect().height === 0) return;
    const height = viewportHeight();
    const layout = this.layout(current);
    const { from, to } = state.run;
    if (from < to) {
      const coversTop = from === 0 || (layout.element(from)?.getBoundingClientRect().top ?? 0) <= -height * (SCREENS_AROUND / 2);
      const coversBottom =
        to === count || (layout.element(to - 1)?.getBoundingClientRect().bottom ?? 0) >= height * (1 + SCREENS_AROUND / 2);
      if (coversTop && coversBottom) return;
    }
    this.measure(doc, state.drawn, layout);
    // The caret's block, or the block at the top of the view, stays where it is whatever the blocks above it
    // measure once drawn.
    const caret = Math.min(current.selection.$head.index(0), count - 1);
    const caretTop = layout.top(caret);
    const anchor = caretTop !== null && caretTop >= 0 && caretTop < height ? { index: caret, top: caretTop } : layout.at(0);
    const run = {
      from: layout.at(-height * SCREENS_AROUND).index,
      to: layout.at(height * (1 + SCREENS_AROUND)).index + 1,
    };
    this.dispatch({ run: clampRun(run, count) });
    const moved = (this.layout().top(anchor.index) ?? anchor.top) - anchor.top;
    if (Math.abs(moved) >= 0.5) {
      const scroller = scrollerOf(view.dom);
      if (scroller) scroller.scrollTop += moved;
      else window.scrollBy(0, moved);
    }
  };

  /** Sizes of the drawn blocks as they are now, and the width the estimates use. */
  private measure(doc: PMNode, drawn: readonly number[], layout: BlockLayout): void {
    const width = this.view.dom.clientWidth;
    if (width > 0) this.sizes.metrics = { ...this.sizes.metrics, width };
    for (const index of drawn) {
      const block = layout.element(index);
      if (block === null || block.classList.contains(STAND_IN_CLASS)) continue;
      const gap = index === 0 ? 0 : Number.parseFloat(getComputedStyle(block).marginTop) || 0;
      this.sizes.remember(doc.child(index), { height: block.getBoundingClientRect().height, gap });
    }
  }
}

type NodeViews = Record<string, NodeViewConstructor>;

/** The editor as tiptap's React content component sees it: the component, once mounted, hosts React views. */
type ContentHost = Editor & { contentComponent?: ReturnType<typeof createContentComponent> | null };

/**
 * The editor's node views drawn through the window, from its very first drawing on: the editor draws its
 * content once with the views its extensions give, then again whenever they are handed to it afresh (a plugin
 * registered, its content component mounted or unmounted). Windowed and the same each time, none of these
 * draws every block of a long page.
 */
function windowEditorNodeViews(editor: ContentHost, storage: BlockWindowStorage): void {
  const manager = editor.extensionManager;
  const own = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(manager), "nodeViews")?.get;
  if (own === undefined) return;
  const reactViews = new Set<ReactNodeView>();
  Object.defineProperty(manager, "nodeViews", {
    configurable: true,
    get: () =>
      (storage.nodeViews ??= windowedNodeViews(
        keepReactViews(editor, own.call(manager) as NodeViews, reactViews),
        editor.schema,
      )),
  });
  // The views staying the same when the editor's content component mounts, the React ones made before it
  // are drawn into it here (the editor would otherwise make every view again, drawing the whole page).
  const createNodeViews = editor.createNodeViews.bind(editor);
  editor.createNodeViews = () => {
    createNodeViews();
    if (editor.contentComponent) for (const view of reactViews) view.renderer.render();
  };
}

/**
 * `given`, whose React views are real ones even when made before the editor's content component is there or
 * while it is away (tiptap makes empty placeholders then, counting on every view being made again when the
 * component mounts), and are kept in `live` while they are in use.
 */
function keepReactViews(editor: ContentHost, given: NodeViews, live: Set<ReactNodeView>): NodeViews {
  const views: NodeViews = {};
  for (const [type, make] of Object.entries(given)) {
    views[type] = (...args) => {
      let view;
      if (editor.contentComponent) view = make(...args);
      else {
        // Drawn into the content component once it mounts (see above); until then it holds nothing.
        editor.contentComponent = createContentComponent();
        try {
          view = make(...args);
        } finally {
          editor.contentComponent = null;
        }
      }
      if (view instanceof ReactNodeView) {
        const destroy = view.destroy.bind(view);
        live.add(view);
        view.destroy = () => {
          live.delete(view);
          destroy();
        };
      }
      return view;
    };
  }
  return views;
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

interface BlockWindowStorage {
  sizes: BlockSizes;
  nodeViews: NodeViews | null;
}

export const VindraBlockWindow = Extension.create<Record<string, never>, BlockWindowStorage>({
  name: "vindraBlockWindow",
  priority: 1_001,

  addStorage() {
    return { sizes: new BlockSizes(), nodeViews: null };
  },

  onBeforeCreate() {
    windowEditorNodeViews(this.editor, this.storage);
  },

  addCommands() {
    return {
      revealBlock:
        (pos) =>
        ({ tr, dispatch }) => {
          const height = viewportHeight();
          const run = runAround(tr.doc, blockAt(tr.doc, pos), height, height, this.storage.sizes.sizeOf);
          dispatch?.(tr.setMeta(blockWindowKey, { run, revealed: true }).setMeta("addToHistory", false));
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
            const decorations = decorate(state.doc, drawn);
            return { run, everything: false, drawn, standInsChanged: false, reveals: 0, decorations };
          },
          apply: (tr, value, oldState, newState) => nextState(sizes, tr, value, oldState, newState),
        },
        props: {
          decorations: (state) => blockWindowKey.getState(state)?.decorations,
          // The same views again, for when the editor's own are taken away (its content component unmounting).
          nodeViews: this.editor.extensionManager.nodeViews,
        },
        view: (view) => new WindowFollower(view, sizes),
      }),
    ];
  },
});
