import type { InfiniteData, QueryClient, QueryKey } from "@tanstack/react-query";
import { queryKeys } from "./query-keys";
import { addToList } from "./writes";

/*
 * What the remaining writes do to the cache, for the hooks of the screens that make them. Each runs after
 * the write succeeded (unless its name says failure) with the service's answer.
 */

function invalidate(client: QueryClient, ...keys: QueryKey[]): Promise<void> {
  return Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey }))).then(() => undefined);
}

interface Identified {
  readonly id: string;
}

interface RecordsPage<R extends Identified> {
  readonly records: readonly R[];
}

interface ViewsHolder<V extends Identified> {
  readonly views: readonly V[];
}

function replaceRecord<R extends Identified>(data: unknown, record: R): unknown {
  const inPage = (page: RecordsPage<R>) => ({
    ...page,
    records: page.records.map((item) => (item.id === record.id ? record : item)),
  });
  if (typeof data !== "object" || data === null) return data;
  if ("pages" in data && Array.isArray((data as InfiniteData<unknown>).pages)) {
    const pages = (data as InfiniteData<unknown>).pages;
    return { ...data, pages: pages.map((page) => (isRecordsPage<R>(page) ? inPage(page) : page)) };
  }
  return isRecordsPage<R>(data) ? inPage(data) : data;
}

function dropRecords(data: unknown, ids: ReadonlySet<string>): unknown {
  const inPage = <R extends Identified>(page: RecordsPage<R>) => ({
    ...page,
    records: page.records.filter((item) => !ids.has(item.id)),
  });
  if (typeof data !== "object" || data === null) return data;
  if ("pages" in data && Array.isArray((data as InfiniteData<unknown>).pages)) {
    const pages = (data as InfiniteData<unknown>).pages;
    return { ...data, pages: pages.map((page) => (isRecordsPage(page) ? inPage(page) : page)) };
  }
  return isRecordsPage(data) ? inPage(data) : data;
}

function isRecordsPage<R extends Identified>(value: unknown): value is RecordsPage<R> {
  return typeof value === "object" && value !== null && Array.isArray((value as RecordsPage<R>).records);
}

function changeViews<V extends Identified>(
  client: QueryClient,
  ws: string,
  coll: string,
  change: (views: readonly V[]) => readonly V[],
): void {
  client.setQueryData<ViewsHolder<V>>(queryKeys.collectionDetail(ws, coll), (detail) =>
    detail === undefined ? detail : { ...detail, views: change(detail.views) },
  );
}

export const cacheEffects = {
  /* Invitations and access */
  workspaceInvitationChanged: (client: QueryClient, ws: string) => invalidate(client, queryKeys.members(ws)),
  workspaceInvitationAccepted: (client: QueryClient) => invalidate(client, queryKeys.workspaces()),
  documentInvitationAccepted: (client: QueryClient, answer: { workspace: Identified }) => {
    client.setQueryData(queryKeys.workspace(answer.workspace.id), answer.workspace);
    return invalidate(client, queryKeys.workspaces(), queryKeys.documents(answer.workspace.id));
  },
  accessUpdated: (client: QueryClient, ws: string, doc: string, access: unknown) => {
    client.setQueryData(queryKeys.documentAccess(ws, doc), access);
    return invalidate(client, queryKeys.documents(ws), queryKeys.documentAclEvents(ws, doc));
  },
  accessUpdateFailed: (client: QueryClient, ws: string, doc: string) =>
    invalidate(client, queryKeys.documentAccess(ws, doc), queryKeys.documents(ws)),
  documentInvitationChanged: (client: QueryClient, ws: string, doc: string) =>
    invalidate(client, queryKeys.documentInvites(ws, doc), queryKeys.documents(ws)),

  /* Comments, checkpoints */
  commentChanged: (client: QueryClient, ws: string, doc: string) => invalidate(client, queryKeys.documentComments(ws, doc)),
  checkpointChanged: (client: QueryClient, ws: string) => invalidate(client, queryKeys.documents(ws)),

  /* Collections */
  collectionCreated: (client: QueryClient, ws: string, document: Identified) => {
    addToList(client, queryKeys.documents(ws), document);
    return invalidate(client, queryKeys.documents(ws), queryKeys.collectionPicker(ws));
  },
  recordCreated: (client: QueryClient, ws: string, coll: string) => invalidate(client, queryKeys.collectionRecords(ws, coll)),
  /** An updated or restored record replaces its copies; lists on screen keep showing it until they refetch. */
  recordWritten: <R extends Identified>(client: QueryClient, ws: string, coll: string, record: R) => {
    client.setQueriesData({ queryKey: queryKeys.collectionRecords(ws, coll) }, (data: unknown) => replaceRecord(data, record));
    client.setQueryData(queryKeys.collectionRecord(ws, coll, record.id), (detail: unknown) =>
      typeof detail === "object" && detail !== null && "record" in detail ? { ...detail, record } : detail,
    );
    return client.invalidateQueries({ queryKey: queryKeys.collectionRecords(ws, coll), refetchType: "inactive" });
  },
  recordRestored: <R extends Identified>(client: QueryClient, ws: string, coll: string, record: R) =>
    cacheEffects.recordWritten(client, ws, coll, record).then(() => invalidate(client, queryKeys.collectionRecords(ws, coll))),
  /**
   * Another person's change to a record, read again: it replaces its copies, and only the lists no screen
   * shows are marked for reading again (the shown ones keep their loaded pages).
   */
  recordChangedElsewhere: <R extends Identified>(client: QueryClient, ws: string, coll: string, record: R) => {
    client.setQueriesData({ queryKey: queryKeys.collectionRecords(ws, coll) }, (data: unknown) => replaceRecord(data, record));
    return client.invalidateQueries({
      queryKey: queryKeys.collectionRecords(ws, coll),
      predicate: (query) => query.getObserversCount() === 0,
      refetchType: "none",
    });
  },
  /** Records another person moved to the trash leave the lists loaded; the trash's lists are read again. */
  recordsTrashedElsewhere: (client: QueryClient, ws: string, coll: string, ids: ReadonlySet<string>) => {
    client.setQueriesData({ queryKey: queryKeys.collectionRecords(ws, coll) }, (data: unknown) => dropRecords(data, ids));
    for (const id of ids) void client.invalidateQueries({ queryKey: queryKeys.collectionRecord(ws, coll, id) });
    return client.invalidateQueries({
      queryKey: queryKeys.collectionRecords(ws, coll),
      predicate: (query) => query.queryKey.includes("trash"),
    });
  },
  recordDeleted: (client: QueryClient, ws: string, coll: string) =>
    invalidate(client, queryKeys.collectionRecords(ws, coll), queryKeys.collectionDetail(ws, coll)),
  recordBodySaved: (client: QueryClient, ws: string, coll: string, rec: string, body: unknown) => {
    client.setQueryData(queryKeys.collectionRecordBody(ws, coll, rec), body);
  },
  csvImported: (client: QueryClient, ws: string, coll: string) =>
    invalidate(client, queryKeys.collectionRecords(ws, coll), queryKeys.collectionDetail(ws, coll)),
  fieldChanged: (client: QueryClient, ws: string, coll: string) =>
    invalidate(client, queryKeys.collectionDetail(ws, coll), queryKeys.collectionRecords(ws, coll)),
  viewCreated: <V extends Identified>(client: QueryClient, ws: string, coll: string, view: V) => {
    changeViews<V>(client, ws, coll, (views) => [...views, view]);
    return invalidate(
      client,
      queryKeys.collectionDetail(ws, coll),
      queryKeys.collectionRecords(ws, coll),
      queryKeys.collectionPicker(ws),
    );
  },
  viewUpdated: <V extends Identified>(client: QueryClient, ws: string, coll: string, view: V) => {
    changeViews<V>(client, ws, coll, (views) => views.map((item) => (item.id === view.id ? view : item)));
    return invalidate(client, queryKeys.collectionRecords(ws, coll), queryKeys.collectionPicker(ws));
  },
  viewDeleted: (client: QueryClient, ws: string, coll: string, viewId: string) => {
    changeViews(client, ws, coll, (views) => views.filter((item) => item.id !== viewId));
    return invalidate(
      client,
      queryKeys.collectionDetail(ws, coll),
      queryKeys.collectionRecords(ws, coll),
      queryKeys.collectionPicker(ws),
    );
  },

  /* Assistant */
  connectionChanged: (client: QueryClient) => invalidate(client, queryKeys.mcpConnections()),
  /** An applied proposal may have created or renamed a document: the workspace's tree is read again. */
  proposalDecided: (client: QueryClient, proposalId: string, answer?: { status: string; workspaceId: string }) =>
    answer?.status === "applied"
      ? invalidate(client, queryKeys.mcpProposals(), queryKeys.mcpProposal(proposalId), queryKeys.documents(answer.workspaceId))
      : invalidate(client, queryKeys.mcpProposals(), queryKeys.mcpProposal(proposalId)),
};
