// @vitest-environment happy-dom
import { notifyManager, QueryClient, QueryClientProvider, type InfiniteData } from "@tanstack/react-query";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { mount } from "../../../ui/test-mount";
import type { CollectionRecord, CollectionRecordsPage } from "../outside";
import { RecordsBody, recordsSelectionQuery, RecordsStatus, useScreenRecords, type RecordsSelection } from "./records-pages";

// The cache tells its observers at once, inside the act() that changed it, instead of on a later task.
notifyManager.setScheduler((notify) => notify());

afterEach(() => vi.unstubAllGlobals());

const selection: RecordsSelection = {
  workspaceId: "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b",
  collectionId: "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a",
  viewId: null,
  trash: false,
  search: "",
};

/** A page of `count` records from `from`, of the given schema version; only what the screen reads is filled. */
const page = (from: number, count: number, hasMore: boolean, schemaVersion = 3): CollectionRecordsPage =>
  ({
    schemaVersion,
    records: Array.from({ length: count }, (_, index) => ({ id: `r${from + index}`, title: "" }) as unknown as CollectionRecord),
    hasMore,
    nextCursor: hasMore ? `after-${from + count}` : null,
  }) as unknown as CollectionRecordsPage;

const pages = (...list: CollectionRecordsPage[]): InfiniteData<CollectionRecordsPage, string | null> => ({
  pages: list,
  pageParams: list.map((_, index) => (index === 0 ? null : `after-${index * 50}`)),
});

let screenDraws = 0;
let screenRecords: ReturnType<typeof useScreenRecords> | null = null;

/** The screen's side of its records, as the collection screen holds them, with the rows as a plain list. */
function Screen() {
  screenDraws += 1;
  const records = useScreenRecords(selection, true);
  screenRecords = records;
  return (
    <div>
      <RecordsStatus selection={selection} />
      <RecordsBody selection={selection} canManage onAdjustFilters={() => undefined}>
        {(loaded) => (
          <ol>
            {loaded.map((record) => (
              <li key={record.id}>{record.id}</li>
            ))}
          </ol>
        )}
      </RecordsBody>
    </div>
  );
}

function showScreen(first: CollectionRecordsPage | null) {
  const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity, retry: false } } });
  const key = recordsSelectionQuery(selection).queryKey;
  if (first) client.setQueryData(key, pages(first));
  screenDraws = 0;
  const { host } = mount(<QueryClientProvider client={client}>{<Screen />}</QueryClientProvider>);
  const shown = () => ({
    count: host.querySelector("[data-record-count]")?.textContent,
    rows: host.querySelectorAll("li").length,
    schemaVersion: screenRecords?.schemaVersion(),
    loading: host.querySelector('[aria-label="Atualizando registros"]') !== null,
    more: [...host.querySelectorAll("button")].find((button) => button.textContent === "Carregar mais"),
  });
  return { client, key, shown };
}

describe("a collection screen's records", () => {
  it("draw the count and rows again when a page arrives or loads, not the screen around them", () => {
    const { client, key, shown } = showScreen(page(0, 50, true));
    expect(shown()).toMatchObject({ count: "50+ registros", rows: 50, schemaVersion: 3, loading: false });
    const drawn = screenDraws;

    // "Carregar mais" asks for the next page: the spinners show while it is on its way.
    vi.stubGlobal("fetch", () => new Promise<Response>(() => undefined));
    act(() => shown().more?.click());
    expect(shown()).toMatchObject({ count: "50+ registros", rows: 50, loading: true });
    expect(shown().more?.disabled).toBe(true);

    // The page arrives (as the cache takes it when its answer is read).
    act(() => client.setQueryData(key, pages(page(0, 50, true), page(50, 50, false))));
    expect(shown()).toMatchObject({ count: "100 registros", rows: 100, more: undefined });
    expect(screenDraws).toBe(drawn);

    // A new schema version draws nothing of the screen either: its writes read the version as it is then.
    act(() => client.setQueryData(key, pages(page(0, 50, false, 4))));
    expect(shown()).toMatchObject({ count: "50 registros", rows: 50, schemaVersion: 4 });
    expect(screenDraws).toBe(drawn);
  });

  it("draw the first page without drawing the screen again", () => {
    vi.stubGlobal("fetch", () => new Promise<Response>(() => undefined));
    const { client, key, shown } = showScreen(null);
    expect(shown()).toMatchObject({ rows: 0, schemaVersion: undefined });
    const drawn = screenDraws;
    act(() => client.setQueryData(key, pages(page(0, 50, true))));
    expect(shown()).toMatchObject({ count: "50+ registros", rows: 50, schemaVersion: 3 });
    expect(screenDraws).toBe(drawn);
  });
});
