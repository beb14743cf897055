import {
  createContext,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
} from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import type { CollapsedSections, Section, TreeRows } from "@vindra/contract/hierarchy";
import { assignRowSlots, reserveRowSlots, type RowSlot } from "./row-keys";
import { drawnIndexes, useRowBand } from "./row-band";
import { SectionDropZone, SectionHeading } from "./section-heading";
import { editableRow, rowHeight, RowViewContext, TreeItem, type DocumentRow } from "./tree-row";

export interface TreeSectionsData {
  built: TreeRows<DocumentMetadata>;
  collapsed: CollapsedSections;
  counts: Record<Section, number>;
  dragging: boolean;
  sections: readonly Section[];
  canEdit: boolean;
  label: (section: Section) => string;
  onToggle: (section: Section) => void;
  onCreate: (kind: DocumentKind, section: Section) => void;
  onTemplates?: (section: Section) => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  emptyText: string;
  /** The element that scrolls the tree. */
  scrollArea: RefObject<HTMLElement | null>;
}

export const TreeSectionsContext = createContext<TreeSectionsData | null>(null);

/** Rows drawn beyond each edge of the view, so that a short scroll shows rows at once. */
const OVERSCAN = 4;

/** A parked row's state: in no state a person can see or reach. */
const PARKED_ITEM = {
  parked: true,
  offset: 0,
  tabbable: false,
  selected: false,
  active: false,
  cut: false,
  menuOpen: null,
  hint: null,
  over: false,
  dragUnderway: false,
  renameText: null,
} as const;

/** The sections with their headings, row lists and drop zones. */
export function TreeSections() {
  const data = useContext(TreeSectionsContext)!;
  const { narrow } = useContext(RowViewContext)!;
  const { built, collapsed, counts, dragging, sections, canEdit, label, onToggle, onCreate, onTemplates } = data;
  const fixedTops = useRef<FixedTops>({});
  const mostDrawn = useRef(0);
  return (
    <>
      {built.searching && built.rows.length === 0 && <p className="px-3 py-2 text-sm text-muted-foreground">{data.emptyText}</p>}
      {sections.map((section, at) => {
        const sectionRows = built.bySection[section];
        const sectionLabel = label(section);
        // What sits above this section's rows: the empty-filter text and the rows of the sections before it.
        const rowsAbove = sections.slice(0, at).reduce((sum, before) => sum + built.bySection[before].length, 0);
        const above = [built.searching && built.rows.length === 0, rowsAbove].join();
        return (
          <section key={section} data-tree-section={section}>
            <div className="relative">
              <SectionHeading
                section={section}
                label={sectionLabel}
                collapsed={collapsed[section]}
                count={counts[section]}
                canEdit={canEdit}
                onToggle={() => onToggle(section)}
                onCreate={(kind) => onCreate(kind, section)}
                onTemplates={onTemplates ? () => onTemplates(section) : undefined}
              />
              {dragging && <SectionDropZone section={section} label={sectionLabel} />}
            </div>
            {(!collapsed[section] || built.searching) && (
              // Kept while a filter leaves the section empty, with its place and measures, so that the next key
              // fills it again without building it anew. A new row height places every row anew.
              <SectionRows
                key={narrow ? "narrow" : "wide"}
                label={sectionLabel}
                section={section}
                rows={sectionRows}
                rowsAbove={rowsAbove}
                above={above}
                fixedTops={fixedTops}
                mostDrawn={mostDrawn}
                onKeyDown={data.onKeyDown}
                scrollArea={data.scrollArea}
              />
            )}
          </section>
        );
      })}
    </>
  );
}

/**
 * Where each section's list starts in the scrolled content, less the rows of the lists above it: what the
 * headings above take. Kept by the sections, so that a list drawn anew starts at the place measured before.
 */
type FixedTops = Partial<Record<Section, number>>;

/** What a list's element showed last. */
interface ShownRow {
  row: DocumentRow;
  searching: boolean;
}

interface SectionRowsProps {
  section: Section;
  label: string;
  rows: readonly DocumentRow[];
  /** The rows of the sections' lists above this one. */
  rowsAbove: number;
  /** Changes whenever what sits above the list may have changed height. */
  above: string;
  fixedTops: RefObject<FixedTops>;
  /** The most rows any list has drawn at once. */
  mostDrawn: RefObject<number>;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  scrollArea: RefObject<HTMLElement | null>;
}

/**
 * A section's rows as one flat tree, of which only the rows in view and a few beyond are in the page. The rows
 * that hold the focus, the current document, an open menu, the rename field or a drag stay in the page while
 * scrolled away, so that none of these is lost. The elements of rows that went out wait, parked, for rows to
 * come in.
 */
function SectionRows(props: SectionRowsProps) {
  const { section, label, rows, rowsAbove, above, fixedTops, mostDrawn, onKeyDown, scrollArea } = props;
  const view = useContext(RowViewContext)!;
  const list = useRef<HTMLUListElement>(null);
  const height = rowHeight(view.narrow);
  // Where the list starts inside the scrolled content: the headings and the sections' rows above it come first.
  // The rows above have one height each, so a filter or an expansion that changes them places this list's rows
  // in the same drawing; placed from a stale start instead, the rows in view were drawn, laid out and at once
  // replaced (the first key of a search and the last one erased each cost a frame more among thousands).
  const [fixedTop, setFixedTop] = useState(() => fixedTops.current[section] ?? 0);
  const margin = fixedTop + rowsAbove * height;
  const empty = rows.length === 0;
  // Measured only when that may have changed, as measuring makes the page lay itself out at once.
  useLayoutEffect(() => {
    const measure = () => {
      const scroller = scrollArea.current;
      const element = list.current;
      if (!scroller || !element) return false;
      // An empty list places no row.
      if (empty) return true;
      const top = element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
      const fixed = top - rowsAbove * height;
      fixedTops.current[section] = fixed;
      setFixedTop((current) => (Math.abs(current - fixed) < 0.5 ? current : fixed));
      return true;
    };
    if (measure()) return;
    // Drawn in the same pass as the scroll area, whose reference is only set after this list's.
    const frame = requestAnimationFrame(measure);
    return () => cancelAnimationFrame(frame);
  }, [above, rowsAbove, height, section, fixedTops, scrollArea, empty]);

  const keptIds = [view.tabbableId, view.activeId, view.selectedId, view.menu?.id, view.rename?.id, view.draggingId]
    .filter((id) => id != null)
    .join("\n");
  const held = useMemo(() => new Set(keptIds.split("\n")), [keptIds]);
  // One pass over the rows for these few ids, rather than an index of every row made again each time the rows change.
  const keptKey = useMemo(() => {
    const indexes: number[] = [];
    rows.forEach((row, index) => {
      if (held.has(row.id)) indexes.push(index);
    });
    return indexes.join(",");
  }, [rows, held]);
  const band = useRowBand(scrollArea, { margin, rowHeight: height, count: rows.length, overscan: OVERSCAN });
  const indexes = drawnIndexes(band, keptKey === "" ? [] : keptKey.split(",").map(Number));
  // Rows that come into the page take over the elements of rows that left it, and the elements no row takes
  // stay, parked (see `assignRowSlots`); read from the slots of the last drawing committed, so that a drawing
  // left unfinished changes nothing. Each slot keeps the row it showed last and whether that was in a search:
  // a parked row keeps both, so that parking it changes its item alone.
  const committed = useRef<{ slots: readonly RowSlot[]; shown: ReadonlyMap<number, ShownRow> }>({ slots: [], shown: new Map() });
  const drawn = indexes.map((index) => rows[index]!);
  const assigned = assignRowSlots(
    committed.current.slots,
    drawn.map((row) => row.id),
    held,
  );
  // Once the tree is drawn, a list with fewer elements than the most rows a list has drawn makes the rest ahead,
  // parked, for its first rows: the first key of a search, which brings the shared section's rows into view,
  // then fills elements already made.
  const [ahead, setAhead] = useState(false);
  useEffect(() => {
    const task = setTimeout(() => setAhead(true));
    return () => clearTimeout(task);
  }, []);
  const offered = new Map<string, DocumentRow>();
  function* firstRows() {
    for (const row of rows) {
      offered.set(row.id, row);
      yield row.id;
    }
  }
  const { keys, parked } = ahead ? reserveRowSlots(assigned, mostDrawn.current + OVERSCAN, firstRows()) : assigned;
  // A slot made ahead has shown nothing yet: it takes its row as offered, unsearched.
  const parkedRow = (slot: RowSlot): ShownRow =>
    committed.current.shown.get(slot.key) ?? { row: offered.get(slot.id)!, searching: false };
  useLayoutEffect(() => {
    const shown = new Map(committed.current.shown);
    for (const row of drawn) shown.set(keys.get(row.id)!, { row, searching: view.searching });
    for (const slot of parked) if (!shown.has(slot.key)) shown.set(slot.key, parkedRow(slot));
    committed.current = { slots: [...drawn.map((row) => ({ key: keys.get(row.id)!, id: row.id })), ...parked], shown };
    mostDrawn.current = Math.max(mostDrawn.current, drawn.length);
  });

  return (
    <ul
      ref={list}
      role="tree"
      aria-label={label}
      // Out of the tree while empty, yet still laid out: a list hidden from layout would style and lay out its
      // parked rows anew when it fills again. Its parked rows are clipped away.
      aria-hidden={empty || undefined}
      className={empty ? "relative overflow-hidden" : "relative"}
      style={{ height: rows.length * height }}
      onKeyDown={onKeyDown}
    >
      {/* One array: keys hold within an array, and a row going from drawn to parked keeps its element. */}
      {[
        ...indexes.map((index) => {
          const row = rows[index]!;
          return (
            <TreeItem
              key={keys.get(row.id)}
              row={row}
              parked={false}
              offset={index * height}
              tabbable={view.tabbableId === row.id}
              selected={view.selectedId === row.id}
              active={view.activeId === row.id}
              cut={view.cutId === row.id}
              menuOpen={view.menu?.id === row.id ? view.menu.kind : null}
              hint={view.hint?.id === row.id ? view.hint.zone : null}
              over={view.overId === row.id}
              dragUnderway={view.draggingId !== null}
              renameText={view.rename?.id === row.id ? view.rename.text : null}
              searching={view.searching}
              narrow={view.narrow}
              editable={editableRow(view.canEdit, row.document)}
            />
          );
        }),
        ...parked.map((slot) => {
          const { row, searching } = parkedRow(slot);
          return (
            <TreeItem
              key={slot.key}
              row={row}
              {...PARKED_ITEM}
              searching={searching}
              narrow={view.narrow}
              editable={editableRow(view.canEdit, row.document)}
            />
          );
        }),
      ]}
    </ul>
  );
}
