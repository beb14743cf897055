import { XIcon } from "lucide-react";
import type { ReactNode, RefObject } from "react";
import { Button, useTranslate } from "../outside";

/**
 * The line under the records' search box naming what narrows the records: the applied search with its clear
 * button, and "Filtros:" with the host's buttons for the view's filter. Clearing the search takes its button
 * away, so the focus goes to the search box instead of falling to the page.
 */
export function RecordsQuerySummary(props: {
  /** Empty for none. */
  appliedSearch: string;
  onClearSearch: () => void;
  searchBox: RefObject<HTMLInputElement | null>;
  /** The buttons after "Filtros:", or null when the line names no filter. */
  filters: ReactNode;
}) {
  const tr = useTranslate();
  const searching = props.appliedSearch !== "";
  if (!searching && props.filters === null) return null;
  return (
    <div className="flex flex-wrap items-center gap-2 text-sm">
      {searching && (
        <span className="flex items-center gap-1">
          {tr("Busca:")} “{props.appliedSearch}”
          <Button
            type="button"
            size="icon-xs"
            variant="ghost"
            aria-label={tr("Limpar busca")}
            onClick={() => {
              props.onClearSearch();
              // The box stands just above the chip: no scroll.
              props.searchBox.current?.focus({ preventScroll: true });
            }}
          >
            <XIcon />
          </Button>
        </span>
      )}
      {props.filters !== null && (
        <span className="flex items-center gap-1">
          {tr("Filtros:")}
          {props.filters}
        </span>
      )}
    </div>
  );
}
