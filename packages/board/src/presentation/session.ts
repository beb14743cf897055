// Presenting a board: its sections as slides in presentation order, each fitted to the view, with the keys that
// step through them. Framework-free; the canvas gives it the view and hears when presenting starts and ends.
import type { Viewport } from "../controller/controller.ts";
import { initialFrame, stepFrame } from "../scene/sections.ts";
import type { FrameElement, Rect } from "../scene/types.ts";

/** Where a presentation was started, so the focus can go back there. */
export type PresentationOrigin = "top-bar" | "section" | "board";

export interface PresentationState {
  frameId: string;
  origin: PresentationOrigin;
  /** The section shown first. */
  startedAt: string;
  /** The view before presenting, put back at the end. */
  kept: Viewport;
  pickerOpen: boolean;
}

export interface PresentationView {
  getViewport(): Viewport;
  setViewport(viewport: Viewport, duration: number): void;
  /** Fits the box into the view with padding 0.02. */
  fitBox(box: Rect, duration: number): void;
  reducedMotion(): boolean;
}

export interface PresentationDeps {
  /** The sections in presentation order. */
  frames(): FrameElement[];
  selection(): readonly string[];
  /** Ends text editing, clears the selection and takes the select tool. */
  settle(): void;
  /** Tells the user there is nothing to present. */
  noSections(): void;
  view: PresentationView;
  onChange(presenting: boolean): void;
}

export interface Presentation {
  getSnapshot(): PresentationState | null;
  subscribe(listener: () => void): () => void;
  /** Starts at the section asked for (nothing when it is gone), else the first selected, else the first. */
  start(origin: PresentationOrigin, frameId?: string): void;
  exit(): void;
  step(delta: number): void;
  show(frameId: string): void;
  setPickerOpen(open: boolean): void;
  /** The scene changed: a presentation whose section is gone ends. */
  sceneChanged(): void;
  /** The board's box changed size: the slide is fitted again at once. */
  resized(): void;
  /** The board goes away; a running presentation tells its end. */
  dispose(): void;
}

const SLIDE_MS = 280;
const EXIT_MS = 220;

/** The part of the board a slide shows: the section with room around it and below for its label. */
export function slideBox(frame: Pick<FrameElement, "x" | "y" | "width" | "height">): Rect {
  return { x: frame.x - 36, y: frame.y - 32, width: frame.width + 72, height: frame.height + 120 };
}

export function createPresentation(deps: PresentationDeps): Presentation {
  let state: PresentationState | null = null;
  const listeners = new Set<() => void>();
  const animated = (ms: number) => (deps.view.reducedMotion() ? 0 : ms);

  function set(next: PresentationState | null): void {
    const was = state !== null;
    state = next;
    for (const listener of [...listeners]) listener();
    if (was !== (next !== null)) deps.onChange(next !== null);
  }

  function fit(frameId: string, duration: number): void {
    const frame = deps.frames().find((candidate) => candidate.id === frameId);
    if (frame) deps.view.fitBox(slideBox(frame), duration);
  }

  function exit(): void {
    if (!state) return;
    const kept = state.kept;
    set(null);
    deps.view.setViewport(kept, animated(EXIT_MS));
  }

  function show(frameId: string): void {
    if (!state || !deps.frames().some((frame) => frame.id === frameId)) return;
    set({ ...state, frameId, pickerOpen: false });
    fit(frameId, animated(SLIDE_MS));
  }

  return {
    getSnapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    start(origin, frameId) {
      if (state) return;
      const frames = deps.frames();
      if (frames.length === 0) {
        deps.noSections();
        return;
      }
      const first = initialFrame(frames, deps.selection(), frameId ?? null);
      if (!first) return;
      const kept = deps.view.getViewport();
      deps.settle();
      set({ frameId: first.id, origin, startedAt: first.id, kept, pickerOpen: false });
      fit(first.id, animated(SLIDE_MS));
    },
    exit,
    step(delta) {
      if (!state) return;
      const next = stepFrame(deps.frames(), state.frameId, delta);
      if (next && next.id !== state.frameId) show(next.id);
    },
    show,
    setPickerOpen(open) {
      if (state && state.pickerOpen !== open) set({ ...state, pickerOpen: open });
    },
    sceneChanged() {
      const current = state?.frameId;
      if (current !== undefined && !deps.frames().some((frame) => frame.id === current)) exit();
    },
    resized() {
      if (state) fit(state.frameId, 0);
    },
    dispose() {
      if (!state) return;
      state = null;
      listeners.clear();
      deps.onChange(false);
    },
  };
}

const FIELD = "input, textarea, select, [contenteditable=''], [contenteditable='true']";
const CONTROL = "button, a[href], [role='button'], [role='menuitem'], [role='option'], [role='combobox']";
const PICKER = "[data-presentation-picker]";

const closest = (node: Element | null, selector: string) => node?.closest(selector) ?? null;
const isEditable = (node: Element | null) => node instanceof HTMLElement && node.isContentEditable;

export interface PresentationKeyContext {
  /** The presenting board's root. */
  root: Element;
  focus: Element | null;
  pickerOpen: boolean;
}

export type PresentationKeyAction = "exit" | "next" | "previous";

/**
 * What a key does while presenting: Escape leaves (the open picker takes it first), Space and the right arrow go
 * on, the left arrow goes back; keys with Alt, Ctrl or Meta, keys handled already, keys aimed at another board,
 * and keys typed where they mean something else are left alone.
 */
export function presentationKey(
  event: Pick<KeyboardEvent, "key" | "altKey" | "ctrlKey" | "metaKey" | "defaultPrevented" | "target">,
  context: PresentationKeyContext,
): PresentationKeyAction | null {
  if (event.altKey || event.ctrlKey || event.metaKey || event.defaultPrevented) return null;
  const target = event.target instanceof Element ? event.target : null;
  const board = closest(target, ".vb-board");
  if (board && board !== context.root) return null;
  const focus = context.focus;
  const typing = closest(focus, FIELD) !== null || isEditable(focus);
  switch (event.key) {
    case "Escape":
      return context.pickerOpen ? null : "exit";
    case " ":
      return typing || closest(focus, CONTROL) ? null : "next";
    case "ArrowRight":
    case "ArrowLeft":
      if (typing || closest(focus, PICKER)) return null;
      return event.key === "ArrowRight" ? "next" : "previous";
    default:
      return null;
  }
}
