// @vitest-environment happy-dom
import { notifyManager, QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { collectionDetailSchema } from "@vindra/contract/content";
import { describe, expect, it } from "vitest";
import { mount } from "../../../ui/test-mount";
import { documentAccessQuery, recordsListQuery, collectionDetailQuery, type CollectionRecordsPage } from "../outside";
import { CollectionViewBlock } from "./collection-view-block";
import { EMBED_PAGE_SIZE } from "./embed-rules";

// The cache tells its observers at once, inside the act() that changed it.
notifyManager.setScheduler((notify) => notify());

const STAMP = "2026-01-01T00:00:00.000Z";
const WS = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const COLLECTION = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";
const VIEW = "00000000-0000-4000-8000-0000000000b1";

const view = {
  id: VIEW,
  collectionId: COLLECTION,
  name: "Tabela",
  layout: "table" as const,
  config: { visibleFieldIds: null, filter: null, sort: null, groupFieldId: null, dateFieldId: null },
  revision: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  invalidFieldIds: [] as string[],
};

const record = {
  id: "00000000-0000-4000-8000-000000000010",
  collectionId: COLLECTION,
  title: "Contrato",
  titleRevision: 1,
  properties: {},
  generation: 1,
  sortKey: 1,
  createdAt: STAMP,
  updatedAt: STAMP,
  deletedAt: null,
};

/** The block of a page showing the collection, whose detail answers `recordsSetAside` as the service sends it. */
function showBlock(recordsSetAside: number) {
  const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity, retry: false } } });
  const answer = { collectionId: COLLECTION, schemaVersion: 1, fields: [], views: [view], recordsSetAside };
  client.setQueryData(collectionDetailQuery(WS, COLLECTION).queryKey, collectionDetailSchema.parse(answer));
  client.setQueryData(documentAccessQuery(WS, COLLECTION).queryKey, { effectivePermission: "view", canManage: false } as never);
  const page: CollectionRecordsPage = {
    collectionId: COLLECTION,
    schemaVersion: 1,
    fields: [],
    view,
    records: [record],
    hasMore: false,
    nextCursor: null,
  };
  client.setQueryData(recordsListQuery(WS, COLLECTION, { viewId: VIEW, pageSize: EMBED_PAGE_SIZE, search: "" }).queryKey, {
    pages: [page],
    pageParams: [null],
  });
  const { host } = mount(
    <QueryClientProvider client={client}>
      <CollectionViewBlock
        attributes={{ collectionId: COLLECTION, viewId: null, title: "Contratos" }}
        workspaceId={WS}
        documents={[]}
        readOnly
        openDocument={() => undefined}
        onChooseView={() => undefined}
      />
    </QueryClientProvider>,
  );
  return {
    notices: [...host.querySelectorAll("[data-records-set-aside]")].map((notice) => notice.textContent),
    recordShown: host.textContent?.includes("Contrato") ?? false,
  };
}

describe("a collection some of whose records the service kept aside", () => {
  it.each([
    [0, []],
    [1, ["1 registro desta coleção não pôde ser lido e foi guardado à parte. Quem administra o serviço pode recuperá-lo."]],
    [
      3,
      ["3 registros desta coleção não puderam ser lidos e foram guardados à parte. Quem administra o serviço pode recuperá-los."],
    ],
  ])("with %i kept aside shows the rest of its records and says so once", (count, notices) => {
    expect(showBlock(count)).toEqual({ notices, recordShown: true });
  });
});
