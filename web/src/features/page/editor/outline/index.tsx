import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { useEditorState } from "@tiptap/react";
import { useEffect, useRef, useState } from "react";
import { cn, draftOwnerPart, Switch, useTranslate } from "../../outside";
import { blockAt, blockStartingAt, blockTops } from "../block-window";
import { headingPositions, readPageIndex, type HeadingEntry } from "../page-index";

const MAX_BARS = 8;
const NO_HEADINGS: readonly HeadingEntry[] = [];

export const outlineStorageKey = (subject: string, documentId: string) =>
  `vindra:page-outline:${draftOwnerPart(subject)}:${documentId}`;

function readPinned(key: string): boolean {
  try {
    return localStorage.getItem(key) === "open";
  } catch {
    return false;
  }
}

function storePinned(key: string, pinned: boolean): void {
  try {
    if (pinned) localStorage.setItem(key, "open");
    else localStorage.removeItem(key);
  } catch {
    // The choice lasts for this visit only.
  }
}

/** The rail's distance from the top: 16 % of the window, kept between 92 and 168 px. */
export const railOffset = (windowHeight: number) => Math.round(Math.min(168, Math.max(92, windowHeight * 0.16)));

const reducedMotion = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

/** Where the outline's headings start, walked once per document. */
const headingsByDoc = new WeakMap<PMNode, number[]>();

function outlinePositions(doc: PMNode): number[] {
  let positions = headingsByDoc.get(doc);
  if (positions === undefined) {
    positions = headingPositions(doc);
    headingsByDoc.set(doc, positions);
  }
  return positions;
}

/**
 * The top of each heading on screen: its own element's when drawn, else its top-level block's, drawn or
 * standing in (far from the view, a block is not drawn at all).
 */
function headingTops(editor: Editor): number[] {
  const { doc } = editor.state;
  const positions = outlinePositions(doc);
  const blocks = positions.map((pos) => blockAt(doc, pos));
  const tops = blockTops(editor, blocks);
  return positions.map((pos, at) => {
    const own = blockStartingAt(doc, pos) === blocks[at] ? null : editor.view.nodeDOM(pos);
    return own instanceof HTMLElement ? own.getBoundingClientRect().top : (tops?.[at] ?? Number.POSITIVE_INFINITY);
  });
}

/** The floating outline of the page's headings, with its rail and a pin remembered per user and page. */
export function PageOutline({ editor, subject, documentId }: { editor: Editor; subject: string; documentId: string }) {
  const tr = useTranslate();
  const headings = useEditorState({
    editor,
    selector: ({ editor: current }) => (current ? (readPageIndex(current.state)?.headings ?? NO_HEADINGS) : NO_HEADINGS),
    equalityFn: (a, b) => a === b,
  });
  const key = outlineStorageKey(subject, documentId);
  const [pinned, setPinned] = useState(() => readPinned(key));
  const [expanded, setExpanded] = useState(false);
  const [active, setActive] = useState(0);
  const [top, setTop] = useState(() => railOffset(window.innerHeight));
  const rail = useRef<HTMLButtonElement>(null);

  useEffect(() => setPinned(readPinned(key)), [key]);

  useEffect(() => {
    let frame = 0;
    const measure = () => {
      frame = 0;
      setTop(railOffset(window.innerHeight));
      const toolbar = document.querySelector("[data-page-toolbar]")?.getBoundingClientRect().bottom ?? 0;
      const line = Math.max(96, toolbar + 32);
      let current = 0;
      headingTops(editor).forEach((top, index) => {
        if (top <= line) current = index;
      });
      setActive(current);
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    schedule();
    window.addEventListener("scroll", schedule, true);
    window.addEventListener("resize", schedule);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("scroll", schedule, true);
      window.removeEventListener("resize", schedule);
    };
  }, [editor, headings]);

  if (headings.length === 0) return null;
  const open = pinned || expanded;

  const goTo = (index: number) => {
    const pos = outlinePositions(editor.state.doc)[index];
    if (pos === undefined) return;
    editor.commands.revealBlock(pos);
    const element = editor.view.nodeDOM(pos);
    if (element instanceof HTMLElement) element.scrollIntoView({ block: "start", behavior: reducedMotion() ? "auto" : "smooth" });
  };

  return (
    <nav
      data-page-outline=""
      aria-label={tr("Sumário")}
      className="vd-outline fixed right-4 z-20 hidden md:block"
      style={{ top }}
      onMouseEnter={(event) => event.nativeEvent instanceof MouseEvent && setExpanded(true)}
      onMouseLeave={() => setExpanded(false)}
      onKeyDown={(event) => {
        if (event.key === "Escape" && expanded && !pinned) {
          setExpanded(false);
          rail.current?.focus();
        }
      }}
    >
      {!open && (
        <button
          ref={rail}
          type="button"
          aria-label={tr("Sumário")}
          aria-expanded={false}
          data-outline-rail=""
          className="flex flex-col items-end gap-2 rounded p-2"
          onClick={() => setExpanded(true)}
        >
          {headings.slice(0, MAX_BARS).map((heading, index) => (
            <span
              key={index}
              data-level={heading.level}
              data-active={index === active || undefined}
              className={cn(
                "block h-0.5 rounded-full bg-muted-foreground/40 data-[active]:bg-primary",
                heading.level === 1 ? "w-5" : heading.level === 2 ? "w-4" : "w-3",
              )}
            />
          ))}
        </button>
      )}
      {open && (
        <div
          data-outline-panel=""
          className="grid max-h-[60vh] w-64 gap-2 overflow-y-auto rounded-lg border bg-popover p-3 text-sm shadow-lg"
        >
          <div className="flex items-center justify-between gap-2">
            <span className="font-semibold">{tr("Sumário")}</span>
            <label className="flex items-center gap-1.5 text-xs text-muted-foreground">
              <Switch
                size="sm"
                checked={pinned}
                aria-label={tr("Manter sumário aberto nesta página")}
                onCheckedChange={(next) => {
                  setPinned(next);
                  storePinned(key, next);
                }}
              />
            </label>
          </div>
          <ol className="grid gap-0.5">
            {headings.map((heading, index) => (
              <li key={index} data-level={heading.level} style={{ paddingLeft: (heading.level - 1) * 12 }}>
                <button
                  type="button"
                  data-active={index === active || undefined}
                  className="w-full truncate rounded px-1.5 py-1 text-left hover:bg-accent data-[active]:text-primary"
                  onClick={() => goTo(index)}
                >
                  {heading.text}
                </button>
              </li>
            ))}
          </ol>
        </div>
      )}
    </nav>
  );
}
