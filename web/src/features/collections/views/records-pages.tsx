import { useInfiniteQuery, useQueryClient } from "@tanstack/react-query";
import { useMemo, type ReactNode } from "react";
import { apiErrorMessage, Button, recordsListQuery, Spinner, useTranslate, type CollectionRecord } from "../outside";
import { recordCountText } from "./view-rules";

/**
 * The records list a collection screen shows. The screen itself follows none of its pages: each part that
 * draws records subscribes on its own, so a page arriving draws the count and the layout again, not the
 * screen's tabs, tools and menus.
 */
export interface RecordsSelection {
  workspaceId: string;
  collectionId: string;
  /** The collection's first view when none. */
  viewId: string | null;
  trash: boolean;
  /** The applied search; empty for none. */
  search: string;
}

export const recordsSelectionQuery = (selection: RecordsSelection) =>
  recordsListQuery(selection.workspaceId, selection.collectionId, {
    viewId: selection.viewId,
    trashed: selection.trash,
    search: selection.search,
  });

/**
 * What the screen itself needs of its records: their schema version as now read (its record writes fall back on it) and
 * a refetch of every page loaded that answers the pages. It follows no change of the list, so that no page
 * arriving, the first one included, draws the screen again.
 */
export function useScreenRecords(selection: RecordsSelection, enabled: boolean) {
  const client = useQueryClient();
  const query = recordsSelectionQuery(selection);
  const records = useInfiniteQuery({ ...query, enabled, notifyOnChangeProps: [] });
  return {
    schemaVersion: () => client.getQueryData(query.queryKey)?.pages[0]?.schemaVersion,
    refetch: async () => {
      await records.refetch();
      return client.getQueryData(query.queryKey)?.pages ?? [];
    },
  };
}

/** The pages loaded (the trash shows its first page only), and whether more can be loaded. */
function useRecordsPages(selection: RecordsSelection) {
  const records = useInfiniteQuery(recordsSelectionQuery(selection));
  const { trash } = selection;
  const pages = useMemo(() => {
    const all = records.data?.pages ?? [];
    return trash ? all.slice(0, 1) : all;
  }, [records.data, trash]);
  return { records, pages, more: !trash && records.hasNextPage };
}

/** The record count, what stands between it and the spinner (the presence badge), and the spinner while records load. */
export function RecordsStatus(props: { selection: RecordsSelection; children?: ReactNode }) {
  const tr = useTranslate();
  const { records, pages, more } = useRecordsPages(props.selection);
  const count = pages.reduce((sum, page) => sum + page.records.length, 0);
  return (
    <>
      <span data-record-count="" className="text-sm text-muted-foreground">
        {recordCountText(count, more, props.selection.search !== "", props.selection.trash)}
      </span>
      {props.children}
      {records.isFetching && <Spinner className="size-4" aria-label={tr("Atualizando registros")} />}
    </>
  );
}

export interface RecordsBodyProps {
  selection: RecordsSelection;
  canManage: boolean;
  onAdjustFilters: () => void;
  /** The layout of the loaded records; busy while a page or a reload is on its way. */
  children: (records: readonly CollectionRecord[], busy: boolean) => ReactNode;
}

/** The records' failure, their first load, their layout and "Carregar mais". */
export function RecordsBody(props: RecordsBodyProps) {
  const tr = useTranslate();
  const { records, pages, more } = useRecordsPages(props.selection);
  const loaded = useMemo(() => pages.flatMap((page) => page.records), [pages]);
  if (records.isError && records.data === undefined) {
    return (
      <div role="alert" className="flex flex-col items-start gap-2">
        <p>{tr("Não foi possível carregar os registros.")}</p>
        <p className="text-sm text-muted-foreground">{apiErrorMessage(records.error, tr("Revise a visão e tente novamente."))}</p>
        {props.canManage && (
          <Button type="button" size="sm" variant="outline" onClick={props.onAdjustFilters}>
            {tr("Ajustar filtros")}
          </Button>
        )}
      </div>
    );
  }
  if (records.isPending) return <p className="text-sm text-muted-foreground">{tr("Carregando registros…")}</p>;
  return (
    <>
      {props.children(loaded, records.isFetching)}
      {more && (
        <Button
          type="button"
          variant="outline"
          size="sm"
          className="self-center"
          disabled={records.isFetchingNextPage}
          onClick={() => void records.fetchNextPage()}
        >
          {records.isFetchingNextPage && <Spinner className="size-3.5" />}
          {tr("Carregar mais")}
        </Button>
      )}
    </>
  );
}
