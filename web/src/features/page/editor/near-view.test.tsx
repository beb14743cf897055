// @vitest-environment happy-dom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import { NearView, whenNearView } from "./near-view";

/** An observer the test drives: it reports what the test says is near, as a browser's would after layout. */
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly targets = new Set<Element>();
  constructor(
    private readonly callback: IntersectionObserverCallback,
    readonly options: IntersectionObserverInit,
  ) {
    FakeObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {}
  report(target: Element, isIntersecting: boolean) {
    const entry = { target, isIntersecting } as IntersectionObserverEntry;
    this.callback([entry], this as unknown as IntersectionObserver);
  }
  static watching(target: Element): FakeObserver {
    const observer = FakeObserver.all.find((each) => each.targets.has(target));
    if (!observer) throw new Error("nobody watches this element");
    return observer;
  }
}

/** A scroller holding a block, as the workspace's main area holds a page's blocks. */
function blockInScroller(): { scroller: HTMLElement; block: HTMLElement } {
  const scroller = document.createElement("main");
  scroller.style.overflowY = "auto";
  // Taller inside than its box: it scrolls (the test's page has no layout to say so).
  Object.defineProperties(scroller, { scrollHeight: { value: 5_000 }, clientHeight: { value: 800 } });
  const block = document.createElement("div");
  scroller.append(block);
  document.body.append(scroller);
  return { scroller, block };
}

beforeEach(() => vi.stubGlobal("IntersectionObserver", FakeObserver));
afterEach(() => {
  vi.unstubAllGlobals();
  FakeObserver.all = [];
});

describe("whenNearView", () => {
  it("shows once the block's scroller reports it within a screen, and only once", () => {
    const { scroller, block } = blockInScroller();
    const show = vi.fn();
    whenNearView(block, show);
    const observer = FakeObserver.watching(block);
    expect(observer.options).toMatchObject({ root: scroller, rootMargin: "100% 0px 100% 0px" });
    observer.report(block, false);
    expect(show).not.toHaveBeenCalled();
    observer.report(block, true);
    observer.report(block, true);
    expect(show).toHaveBeenCalledTimes(1);
    expect(observer.targets.has(block)).toBe(false);
  });

  it("waits for an element made before it is placed, and never shows once stopped", async () => {
    const { scroller } = blockInScroller();
    const late = document.createElement("div");
    const stopped = document.createElement("div");
    const showLate = vi.fn();
    const showStopped = vi.fn();
    whenNearView(late, showLate);
    const stop = whenNearView(stopped, showStopped);
    scroller.append(late, stopped);
    await new Promise((done) => requestAnimationFrame(() => done(null)));
    stop();
    expect(() => FakeObserver.watching(stopped)).toThrow();
    FakeObserver.watching(late).report(late, true);
    expect(showLate).toHaveBeenCalledTimes(1);
    expect(showStopped).not.toHaveBeenCalled();
  });

  it("shows every waiting block for printing, and new ones at once while it lasts", () => {
    const { block } = blockInScroller();
    const waiting = vi.fn();
    whenNearView(block, waiting);
    window.dispatchEvent(new Event("beforeprint"));
    expect(waiting).toHaveBeenCalledTimes(1);
    const during = vi.fn();
    whenNearView(document.createElement("div"), during);
    expect(during).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event("afterprint"));
  });

  it("shows at once where nothing can tell what is near", () => {
    vi.unstubAllGlobals();
    vi.stubGlobal("IntersectionObserver", undefined);
    const show = vi.fn();
    whenNearView(document.createElement("div"), show);
    expect(show).toHaveBeenCalledTimes(1);
  });
});

describe("NearView", () => {
  it("holds a box of the block's height until near, then its body", async () => {
    const { block } = blockInScroller();
    mount(<NearView height={420}>{<p data-body="">corpo</p>}</NearView>, block);
    const waiting = block.querySelector<HTMLElement>("[data-near-view=waiting]")!;
    expect(waiting.style.height).toBe("420px");
    expect(block.querySelector("[data-body]")).toBeNull();
    await act(async () => FakeObserver.watching(waiting).report(waiting, true));
    expect(block.querySelector("[data-body]")).not.toBeNull();
    expect(block.querySelector("[data-near-view]")).toBeNull();
  });
});
