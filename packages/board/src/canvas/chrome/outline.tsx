// The outline: every group, element and connection of the board, filtered by name; choosing one selects it
// and brings it to the centre of the view.
import { useReactFlow } from "@xyflow/react";
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { elementBox, elementCenter } from "../../scene/geometry.ts";
import { groupBounds } from "../../scene/groups.ts";
import { createElementTypeRegistry } from "../../scene/registry.ts";
import type { Point } from "../../scene/types.ts";
import { useBoard, useBoardLocale, useBoardMessages } from "../context.tsx";
import { Icon } from "./icons.tsx";
import { motionDuration } from "./motion.ts";
import { filterOutline, outlineEntries, type OutlineEntry } from "./outline-entries.ts";

export interface BoardOutlineProps {
  open: boolean;
  onClose: () => void;
  embedded?: boolean;
}

export default function BoardOutline({ open, onClose, embedded = false }: BoardOutlineProps) {
  if (!open) return null;
  return <OutlinePanel onClose={onClose} embedded={embedded} />;
}

function OutlinePanel({ onClose, embedded }: { onClose: () => void; embedded: boolean }) {
  const board = useBoard();
  const messages = useBoardMessages();
  const locale = useBoardLocale();
  const flow = useReactFlow();
  const [query, setQuery] = useState("");
  const [live, setLive] = useState("");
  const rootRef = useRef<HTMLDivElement>(null);
  const closeRef = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const registry = useMemo(() => createElementTypeRegistry(board.elementTypes), [board.elementTypes]);
  const entries = useMemo(() => outlineEntries(board.scene, registry), [board.scene, registry]);
  const shown = useMemo(() => filterOutline(entries, query, locale), [entries, query, locale]);
  const scene = board.scene;
  const counts = [messages.outlineCountElements(scene.elements.length), messages.outlineCountEdges(scene.edges.length)];
  if (scene.groups.length > 0) counts.push(messages.outlineCountGroups(scene.groups.length));

  // A modal outline takes the focus and gives it back where it was.
  useEffect(() => {
    if (embedded) return;
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    closeRef.current?.focus();
    return () => before?.focus({ preventScroll: true });
  }, [embedded]);

  // Escape closes it before anything else hears the key.
  useEffect(() => {
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      const inside = event.target instanceof Node && rootRef.current?.contains(event.target);
      if (embedded && !inside) return;
      event.preventDefault();
      event.stopPropagation();
      onClose();
    };
    window.addEventListener("keydown", key, true);
    return () => window.removeEventListener("keydown", key, true);
  }, [embedded, onClose]);

  const centreOn = (point: Point) => void flow.setCenter(point.x, point.y, { zoom: 1, duration: motionDuration(200) });

  const choose = (entry: OutlineEntry) => {
    if (entry.kind === "group") {
      const group = scene.groups.find((candidate) => candidate.id === entry.id);
      if (!group) return;
      board.setSelection(group.memberIds);
      const box = groupBounds(scene, group);
      if (box) centreOn(elementCenter(box));
    } else if (entry.kind === "element") {
      const element = board.store.getElement(entry.id);
      if (!element) return;
      board.setSelection([element.id]);
      centreOn(elementCenter(elementBox(element)));
    } else {
      const edge = board.store.getEdge(entry.id);
      if (!edge) return;
      board.setSelection([edge.id]);
      const ends = [edge.source, edge.target].flatMap((id) => {
        const element = board.store.getElement(id);
        return element ? [elementCenter(element)] : [];
      });
      const [first, second] = ends;
      if (first && second) centreOn({ x: (first.x + second.x) / 2, y: (first.y + second.y) / 2 });
      else if (first) centreOn(first);
    }
    setLive(messages.outlineSelectedLive(entry.label));
  };

  const cycleFocus = (event: ReactKeyboardEvent) => {
    if (embedded || event.key !== "Tab") return;
    const items = [...(rootRef.current?.querySelectorAll<HTMLElement>("button:not(:disabled), input") ?? [])];
    const first = items[0];
    const last = items[items.length - 1];
    if (!first || !last) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  const panel = (
    <div
      ref={rootRef}
      className={`vb-outline${embedded ? " vb-outline-embedded" : ""}`}
      data-board-outline=""
      role={embedded ? "region" : "dialog"}
      aria-modal={embedded ? undefined : true}
      aria-labelledby={titleId}
      onKeyDown={cycleFocus}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <header className="vb-outline-header">
        <div>
          <h2 id={titleId}>{messages.outlineAriaLabel}</h2>
          <p className="vb-outline-counts">{counts.join(" · ")}</p>
        </div>
        <button ref={closeRef} type="button" className="vb-bar-button" aria-label={messages.exitPresentation} onClick={onClose}>
          <Icon name="close" />
        </button>
      </header>
      <input
        type="search"
        className="vb-outline-filter"
        value={query}
        placeholder={messages.filterByName}
        aria-label={messages.filterItems}
        onChange={(event) => setQuery(event.currentTarget.value)}
      />
      {entries.length === 0 ? (
        <p className="vb-outline-empty">{messages.outlineEmpty}</p>
      ) : shown.length === 0 ? (
        <p className="vb-outline-empty">{messages.outlineNoMatches}</p>
      ) : (
        <OutlineList entries={shown} selection={board.selection} onChoose={choose} />
      )}
      <div className="vb-visually-hidden" role="status" aria-live="polite">
        {live}
      </div>
    </div>
  );
  if (embedded) return panel;
  return (
    <div className="vb-outline-layer">
      <div className="vb-outline-backdrop" onPointerDown={onClose} />
      {panel}
    </div>
  );
}

const ROW_HEIGHT = 44;
const OVERSCAN = 8;

/** Only the rows near the visible part of the list are in the document. */
function OutlineList(props: {
  entries: readonly OutlineEntry[];
  selection: readonly string[];
  onChoose: (entry: OutlineEntry) => void;
}) {
  const listRef = useRef<HTMLUListElement>(null);
  const [view, setView] = useState({ top: 0, height: 600 });
  useLayoutEffect(() => {
    const list = listRef.current;
    if (list) setView({ top: list.scrollTop, height: list.clientHeight || 600 });
  }, []);
  const selected = useMemo(() => new Set(props.selection), [props.selection]);
  const first = Math.max(0, Math.floor(view.top / ROW_HEIGHT) - OVERSCAN);
  const last = Math.min(props.entries.length, Math.ceil((view.top + view.height) / ROW_HEIGHT) + OVERSCAN);
  return (
    <ul
      ref={listRef}
      className="vb-outline-list"
      onScroll={(event) => setView({ top: event.currentTarget.scrollTop, height: event.currentTarget.clientHeight })}
    >
      <li aria-hidden="true" style={{ height: first * ROW_HEIGHT }} />
      {props.entries.slice(first, last).map((entry) => (
        <li key={`${entry.kind}:${entry.id}`} style={{ height: ROW_HEIGHT }}>
          <button
            type="button"
            className="vb-outline-entry"
            data-kind={entry.kind}
            aria-current={selected.has(entry.id) || undefined}
            onClick={() => props.onChoose(entry)}
          >
            <span className="vb-outline-label">{entry.label}</span>
            {entry.detail ? <span className="vb-outline-detail">{entry.detail}</span> : null}
          </button>
        </li>
      ))}
      <li aria-hidden="true" style={{ height: (props.entries.length - last) * ROW_HEIGHT }} />
    </ul>
  );
}
