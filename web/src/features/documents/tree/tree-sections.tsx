import { defaultRangeExtractor, useVirtualizer, type Range } from "@tanstack/react-virtual";
import {
  createContext,
  useCallback,
  useContext,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type RefObject,
} from "react";
import type { DocumentKind, DocumentMetadata } from "@vindra/contract";
import type { CollapsedSections, Section, TreeRows } from "@vindra/contract/hierarchy";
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
const OVERSCAN = 8;

/** The sections with their headings, row lists and drop zones. */
export function TreeSections() {
  const data = useContext(TreeSectionsContext)!;
  const { narrow } = useContext(RowViewContext)!;
  const { built, collapsed, counts, dragging, sections, canEdit, label, onToggle, onCreate, onTemplates } = data;
  return (
    <>
      {built.searching && built.rows.length === 0 && <p className="px-3 py-2 text-sm text-muted-foreground">{data.emptyText}</p>}
      {sections.map((section, at) => {
        const sectionRows = built.bySection[section];
        const sectionLabel = label(section);
        // What sits above this section's rows: the empty-filter text and the rows of the sections before it.
        const above = [
          built.searching && built.rows.length === 0,
          ...sections.slice(0, at).map((before) => built.bySection[before].length),
        ].join();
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
            {(!collapsed[section] || built.searching) && sectionRows.length > 0 && (
              // A new row height places every row anew.
              <SectionRows
                key={narrow ? "narrow" : "wide"}
                label={sectionLabel}
                rows={sectionRows}
                above={above}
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

interface SectionRowsProps {
  label: string;
  rows: readonly DocumentRow[];
  /** Changes whenever what sits above the list may have changed height. */
  above: string;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  scrollArea: RefObject<HTMLElement | null>;
}

/**
 * A section's rows as one flat tree, of which only the rows in view and a few beyond are in the page. The rows
 * that hold the focus, the current document, an open menu, the rename field or a drag stay in the page while
 * scrolled away, so that none of these is lost.
 */
function SectionRows({ label, rows, above, onKeyDown, scrollArea }: SectionRowsProps) {
  const view = useContext(RowViewContext)!;
  const list = useRef<HTMLUListElement>(null);
  // Where the list starts inside the scrolled content: the headings and the sections above it come first.
  // Measured only when that may have changed, as measuring makes the page lay itself out at once.
  const [margin, setMargin] = useState(0);
  useLayoutEffect(() => {
    const measure = () => {
      const scroller = scrollArea.current;
      const element = list.current;
      if (!scroller || !element) return false;
      const top = element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop;
      setMargin((current) => (Math.abs(current - top) < 0.5 ? current : top));
      return true;
    };
    if (measure()) return;
    // Drawn in the same pass as the scroll area, whose reference is only set after this list's.
    const frame = requestAnimationFrame(measure);
    return () => cancelAnimationFrame(frame);
  }, [above, scrollArea]);

  const keptIds = [view.tabbableId, view.activeId, view.selectedId, view.menu?.id, view.rename?.id, view.draggingId]
    .filter((id) => id != null)
    .join("\n");
  // One pass over the rows for these few ids, rather than an index of every row made again each time the rows change.
  const keptKey = useMemo(() => {
    const ids = new Set(keptIds.split("\n"));
    const indexes: number[] = [];
    rows.forEach((row, index) => {
      if (ids.has(row.id)) indexes.push(index);
    });
    return indexes.join(",");
  }, [rows, keptIds]);
  const rangeExtractor = useCallback(
    (range: Range) => {
      const indexes = defaultRangeExtractor(range);
      if (keptKey === "") return indexes;
      const all = new Set(indexes);
      for (const index of keptKey.split(",")) all.add(Number(index));
      return [...all].sort((a, b) => a - b);
    },
    [keptKey],
  );
  const getItemKey = useCallback((index: number) => rows[index]?.id ?? index, [rows]);
  const height = rowHeight(view.narrow);
  // The first drawing already holds the rows in view, before the scroll area has been measured.
  const [initialRect] = useState(() => ({ width: 0, height: scrollArea.current?.clientHeight || window.innerHeight }));
  const virtualizer = useVirtualizer({
    initialRect,
    count: rows.length,
    getScrollElement: () => scrollArea.current,
    estimateSize: () => height,
    overscan: OVERSCAN,
    scrollMargin: margin,
    getItemKey,
    rangeExtractor,
  });

  return (
    <ul
      ref={list}
      role="tree"
      aria-label={label}
      className="relative"
      style={{ height: virtualizer.getTotalSize() }}
      onKeyDown={onKeyDown}
    >
      {virtualizer.getVirtualItems().map((item) => {
        const row = rows[item.index]!;
        return (
          <TreeItem
            key={row.id}
            row={row}
            offset={item.start - margin}
            tabbable={view.tabbableId === row.id}
            selected={view.selectedId === row.id}
            active={view.activeId === row.id}
            cut={view.cutId === row.id}
            menuOpen={view.menu?.id === row.id ? view.menu.kind : null}
            hint={view.hint?.id === row.id ? view.hint.zone : null}
            renameText={view.rename?.id === row.id ? view.rename.text : null}
            searching={view.searching}
            narrow={view.narrow}
            editable={editableRow(view.canEdit, row.document)}
          />
        );
      })}
    </ul>
  );
}
