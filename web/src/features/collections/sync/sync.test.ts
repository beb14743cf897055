import { QueryClient, QueryObserver } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiRequestError } from "../../../api/client/error";
import type { CollectionEvent, CollectionRecord, CollectionViewState } from "../outside";
import {
  CollectionSession,
  type CollectionSessionSetup,
  type CollectionSessionState,
  type CollectionSessionTexts,
} from "./collection-session";
import { CollectionEventsWatch } from "./events-watch";
import { applyRemoteChanges } from "./remote-changes";
import { announceCollectionPresence, collectionPresenceColour, collectionPresenceStatus } from "./presence";
import { saveRecordCell, saveRecordTitle, type RecordWriteContext } from "./record-writes";

const WS = "3d291acf-5037-466c-8b66-0754e777a8ba";
const COLL = "afa92317-a1a6-4948-bf5c-55710c61bbcf";
const REC = "7a668e6a-bccf-44cf-b453-23d15abffd56";
const FIELD = "b612e680-3f84-4363-ac4b-8b7eb18f7425";

interface Sent {
  url: string;
  method: string;
  body: unknown;
}

/** A fetch that answers each request with the next of `answers` and records what it was sent. */
function serve(answers: ((url: string) => { status: number; body?: unknown })[]): Sent[] {
  const sent: Sent[] = [];
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    sent.push({ url, method: init.method ?? "GET", body: init.body === undefined ? undefined : JSON.parse(String(init.body)) });
    const answer = answers.shift()?.(url);
    if (answer === undefined) throw new Error(`unexpected request ${url}`);
    const nullBody = answer.status === 204;
    return new Response(nullBody ? null : JSON.stringify(answer.body), { status: answer.status });
  });
  return sent;
}

beforeEach(() => vi.stubGlobal("window", new EventTarget()));
afterEach(() => vi.unstubAllGlobals());

const record: CollectionRecord = {
  id: REC,
  collectionId: COLL,
  title: "Modo escuro",
  titleRevision: 3,
  properties: { [FIELD]: { value: 5, revision: 2 } },
  generation: 4,
  sortKey: 1,
  createdAt: "2025-01-01T00:00:00.000Z",
  updatedAt: "2025-01-01T00:00:00.000Z",
  deletedAt: null,
};

describe("record writes name what they replace", () => {
  const failures: string[] = [];
  const context = (): RecordWriteContext => ({
    client: new QueryClient(),
    workspaceId: WS,
    collectionId: COLL,
    schemaVersion: 7,
    onFailure: (_error, fallback) => failures.push(fallback),
  });
  beforeEach(() => (failures.length = 0));

  it.each([
    { name: "an unchanged cell written before", save: () => saveRecordCell(context(), record, { id: FIELD }, 5, 2) },
    { name: "a title unchanged after trimming", save: () => saveRecordTitle(context(), record, " Modo escuro ", 3) },
  ])("sends nothing for $name", async ({ save }) => {
    const sent = serve([]);
    expect(await save()).toBe(true);
    expect(sent).toEqual([]);
  });

  it("clears a never-written cell at revision 0, with the generation and the schema version", async () => {
    const sent = serve([() => ({ status: 200, body: { ...record, properties: { [FIELD]: { revision: 1 } } } })]);
    const empty = { ...record, properties: {} };
    expect(await saveRecordCell(context(), empty, { id: FIELD }, null, 0)).toBe(true);
    expect(sent.map(({ method, body }) => ({ method, body }))).toEqual([
      {
        method: "PATCH",
        body: { generation: 4, schemaVersion: 7, cells: [{ fieldId: FIELD, value: null, expectedRevision: 0 }] },
      },
    ]);
  });

  it("reports a refused write with its fallback and answers false", async () => {
    serve([() => ({ status: 409, body: { error: { code: "COLLECTION_SCHEMA_CONFLICT", message: "x" } } })]);
    expect(await saveRecordTitle(context(), record, "Tema escuro", 3)).toBe(false);
    expect(failures).toEqual(["Não foi possível salvar o título."]);
  });
});

describe("presence", () => {
  it.each([
    ["a", "hsl(97 60% 42%)"],
    ["0b7c3f52-4a1e-4d6b-9f3a-2c5e8d1a7b40", "hsl(106 60% 42%)"],
  ])("colours %s as %s", (userId, colour) => {
    expect(collectionPresenceColour(userId)).toBe(colour);
  });

  const forbidden = new ApiRequestError({ status: 403, code: "FORBIDDEN", message: "x" });
  const failed = new ApiRequestError({ status: 500, code: "INTERNAL", message: "x" });
  it.each([
    { online: false, eventsStatus: "synced", listError: null, status: "offline" },
    { online: true, eventsStatus: "error", listError: forbidden, status: "revoked" },
    { online: true, eventsStatus: "synced", listError: failed, status: "error" },
    { online: true, eventsStatus: "error", listError: null, status: "error" },
    { online: true, eventsStatus: "connecting", listError: null, status: "connecting" },
    { online: true, eventsStatus: "updating", listError: null, status: "ready" },
  ] as const)("shows $status", ({ status, ...input }) => {
    expect(collectionPresenceStatus(input)).toBe(status);
  });
});

describe("presence announcements", () => {
  afterEach(() => vi.useRealTimers());

  it("go at once, every 20 s and on focus, only while the page is visible, and stop with the screen", async () => {
    vi.useFakeTimers();
    const page = { visibilityState: "visible" };
    vi.stubGlobal("document", page);
    const sent = serve(Array.from({ length: 4 }, () => () => ({ status: 204 })));
    const stop = announceCollectionPresence(WS, COLL);
    await vi.advanceTimersByTimeAsync(20_000);
    window.dispatchEvent(new Event("focus"));
    page.visibilityState = "hidden";
    await vi.advanceTimersByTimeAsync(20_000);
    page.visibilityState = "visible";
    stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(sent.map((request) => request.method)).toEqual(["POST", "POST", "POST"]);
    expect(new URL(sent[0]?.url ?? "").pathname).toBe(`/api/workspaces/${WS}/collections/${COLL}/presence`);
  });
});

describe("the change-events poll", () => {
  const event = (seq: number): CollectionEvent => ({
    seq,
    kind: "record.updated",
    recordId: REC,
    generation: 1,
    actorId: REC,
    createdAt: "2025-01-01T00:00:00.000Z",
  });
  const page = (events: CollectionEvent[], nextCursor: string) => () => ({
    status: 200,
    body: { collectionId: COLL, events, hasMore: false, nextCursor },
  });
  const expired = () => ({ status: 410, body: { error: { code: "COLLECTION_EVENTS_EXPIRED", message: "x" } } });

  it("primes on the first answer, hands later events over, and starts again when the history expired", async () => {
    const sent = serve([page([event(4), event(5)], "c5"), page([event(6)], "c6"), expired, page([event(9)], "c9")]);
    const delivered: number[][] = [];
    let expiries = 0;
    let primed: () => void = () => undefined;
    const primedAgain = new Promise<void>((resolve) => (primed = resolve));
    const watch = new CollectionEventsWatch(new QueryClient(), WS, COLL, {
      onRemoteEvents: (events) => delivered.push(events.map((entry) => entry.seq)),
      onExpired: () => (expiries += 1),
    });
    const statuses: string[] = [];
    watch.subscribe(() => {
      statuses.push(watch.status);
      if (watch.status !== "synced") return;
      if (sent.length === 4) primed();
      // The cache's own timer does not run outside a browser; the window's focus asks for the next poll.
      else window.dispatchEvent(new Event("focus"));
    });
    const stop = watch.start();
    await primedAgain;
    stop();

    const cursors = sent.map((request) => new URL(request.url).searchParams.get("cursor"));
    expect(cursors).toEqual([null, "c5", "c6", null]);
    expect(delivered).toEqual([[6]]);
    expect(expiries).toBe(1);
    expect(statuses).toContain("expired");
  });
});

describe("other people's changes", () => {
  const OTHER = "c3f1a0de-9a55-4d7e-b0a4-6f1d2c3b4a59";
  const other: CollectionRecord = { ...record, id: OTHER, title: "Outro" };
  const change = (kind: CollectionEvent["kind"], recordId: string | null): CollectionEvent => ({
    seq: 1,
    kind,
    recordId,
    generation: 1,
    actorId: FIELD,
    createdAt: "2025-01-01T00:00:00.000Z",
  });
  const LIST = ["workspaces", WS, "collections", COLL, "records", "view", "active", "default", ""];
  /** Pages loaded and shown (twenty unless said), the named records in the first. */
  function loaded(count = 20) {
    const client = new QueryClient();
    const pages = Array.from({ length: count }, (_, n) => ({ records: n === 0 ? [record, other] : [{ ...other, id: `${n}` }] }));
    client.setQueryData(LIST, { pages, pageParams: pages.map((_, n) => n) });
    stops.push(new QueryObserver(client, { queryKey: LIST, enabled: false }).subscribe(() => undefined));
    return client;
  }
  const stops: (() => void)[] = [];
  afterEach(() => stops.splice(0).forEach((stop) => stop()));
  const listed = (client: QueryClient) =>
    (client.getQueryData(LIST) as { pages: { records: CollectionRecord[] }[] }).pages.map((page) =>
      page.records.map((r) => r.title),
    );

  it("reads only the record a change names and keeps every page loaded", async () => {
    const client = loaded();
    const sent = serve([
      () => ({
        status: 200,
        body: { collectionId: COLL, schemaVersion: 1, fields: [], record: { ...record, title: "Renomeado" } },
      }),
    ]);
    const reload = vi.fn(async () => undefined);
    await applyRemoteChanges(client, WS, COLL, [change("record.updated", REC), change("record.updated", REC)], reload);
    expect(sent.map((request) => new URL(request.url).pathname)).toEqual([
      `/api/workspaces/${WS}/collections/${COLL}/records/${REC}`,
    ]);
    expect(reload).not.toHaveBeenCalled();
    const titles = listed(client);
    expect(titles).toHaveLength(20);
    expect(titles[0]).toEqual(["Renomeado", "Outro"]);
  });

  it("drops a record trashed elsewhere without reading anything", async () => {
    const client = loaded();
    const sent = serve([]);
    const reload = vi.fn(async () => undefined);
    await applyRemoteChanges(client, WS, COLL, [change("record.updated", OTHER), change("record.deleted", OTHER)], reload);
    expect(sent).toEqual([]);
    expect(reload).not.toHaveBeenCalled();
    expect(listed(client)[0]).toEqual(["Modo escuro"]);
  });

  it.each([
    ["a new record, whose place only the service knows", change("record.created", OTHER)],
    ["a restored record", change("record.restored", OTHER)],
    ["a change of the fields", change("schema.changed", null)],
  ])("reads the lists again for %s", async (_, event) => {
    const client = loaded();
    const sent = serve([]);
    const reload = vi.fn(async () => undefined);
    await applyRemoteChanges(client, WS, COLL, [change("record.updated", REC), event], reload);
    expect(sent).toEqual([]);
    expect(reload).toHaveBeenCalledOnce();
  });

  it("reads the shown page again rather than more records than it holds pages", async () => {
    const client = loaded(1);
    const sent = serve([]);
    const reload = vi.fn(async () => undefined);
    await applyRemoteChanges(client, WS, COLL, [change("record.updated", REC), change("record.updated", OTHER)], reload);
    expect(sent).toEqual([]);
    expect(reload).toHaveBeenCalledOnce();
  });

  it("reads the lists again when a named record cannot be read", async () => {
    const client = loaded();
    serve([() => ({ status: 404, body: { error: { code: "NOT_FOUND", message: "x" } } })]);
    const reload = vi.fn(async () => undefined);
    await applyRemoteChanges(client, WS, COLL, [change("record.updated", REC)], reload);
    expect(reload).toHaveBeenCalledOnce();
  });
});

describe("the collection session of a screen or block", () => {
  const NEW = "5f0c2b1a-7d3e-4c9f-8a6b-1e2d3c4b5a60";
  const VIEW = "00000000-0000-4000-8000-0000000000b1";
  const created: CollectionRecord = { ...record, id: NEW, title: "" };
  const view: CollectionViewState = {
    id: VIEW,
    collectionId: COLL,
    name: "Tabela",
    layout: "table",
    config: { visibleFieldIds: null, filter: null, sort: null, groupFieldId: null, dateFieldId: null },
    revision: 2,
    createdAt: record.createdAt,
    updatedAt: record.createdAt,
    invalidFieldIds: [],
  };
  const texts: CollectionSessionTexts = {
    saveViewFailed: "visão não salva",
    createFailed: "registro não criado",
    createdBeyond: "criado mais abaixo",
    moveFailed: "cartão não movido",
    trashed: "na lixeira",
    trashFailed: "não foi para a lixeira",
  };
  const refused = { status: 409, body: { error: { code: "CONFLICT", message: "Recusado pelo serviço." } } };

  /** A session over a list whose refetch answers `after` (the list before it holds `record`). */
  function open(setup: Partial<CollectionSessionSetup> & { after?: CollectionRecord[] } = {}) {
    const client = new QueryClient();
    const told: [string, string | undefined][] = [];
    let pages = [{ records: [record], schemaVersion: 3 }];
    const refetches: number[] = [];
    const session = new CollectionSession(client, WS, COLL);
    session.configure({
      texts,
      tell: (text, tone) => told.push([text, tone]),
      records: {
        schemaVersion: () => pages[0]?.schemaVersion,
        refetch: async () => {
          refetches.push(1);
          pages = [{ records: setup.after ?? [record], schemaVersion: 3 }];
          return pages;
        },
      },
      canCreate: true,
      opensNewInPanel: false,
      quietWrites: false,
      ...setup,
    });
    return { client, session, told, refetches };
  }

  it.each([
    {
      name: "a new record the list shows is edited at once",
      setup: { after: [record, created] },
      state: { autoEditRecordId: NEW, openRecordId: null },
      told: [],
    },
    {
      name: "a new record past the pages loaded is told",
      setup: { after: [record] },
      state: { autoEditRecordId: null, openRecordId: null },
      told: [["criado mais abaixo", "info"]],
    },
    {
      name: "a new record past the pages loaded opens in the panel where the host has one",
      setup: { after: [record], opensNewInPanel: true },
      state: { autoEditRecordId: null, openRecordId: NEW },
      told: [["criado mais abaixo", "info"]],
    },
    {
      name: "a new record the search hides opens in the panel without reading the list",
      setup: { opensNewInPanel: true, newRecordHidden: () => "fora da visão" },
      state: { autoEditRecordId: null, openRecordId: NEW },
      told: [["fora da visão", "info"]],
    },
  ])("creation: $name", async ({ setup, state, told: expected }) => {
    const sent = serve([() => ({ status: 201, body: created })]);
    const { session, told, refetches } = open(setup);
    const creating = session.create();
    expect(session.getState().creating).toBe(true);
    await creating;
    expect(sent.map((request) => request.method)).toEqual(["POST"]);
    expect(session.getState()).toMatchObject({ ...state, creating: false });
    expect(told).toEqual(expected);
    expect(refetches).toHaveLength(setup.newRecordHidden ? 0 : 1);
  });

  it("creates one record at a time, none where the host cannot, and tells a refusal", async () => {
    const sent = serve([() => refused]);
    const { session, told } = open();
    await Promise.all([session.create(), session.create()]);
    expect(sent).toHaveLength(1);
    expect(told).toEqual([["Recusado pelo serviço.", undefined]]);
    const { session: unable } = open({ canCreate: false });
    await unable.create();
    expect(sent).toHaveLength(1);
  });

  it("moves a record to the trash, closing the panel that shows it, and restores it", async () => {
    const sent = serve([() => ({ status: 204 }), () => ({ status: 200, body: record })]);
    const { session, told } = open();
    session.openRecord(REC);
    session.askTrash(record);
    await session.confirmTrash(record);
    expect(session.getState()).toMatchObject({ openRecordId: null, toTrash: null });
    await session.restore(record, "não restaurado");
    expect(sent.map((request) => [request.method, new URL(request.url).pathname])).toEqual([
      ["DELETE", `/api/workspaces/${WS}/collections/${COLL}/records/${REC}`],
      ["POST", `/api/workspaces/${WS}/collections/${COLL}/records/${REC}/restore`],
    ]);
    expect(new URL(sent[0]!.url).searchParams.get("generation")).toBe(String(record.generation));
    expect(told).toEqual([
      ["na lixeira", "info"],
      ["Registro restaurado.", "success"],
    ]);
  });

  it("keeps the panel open and reads the records again when the trash is refused", async () => {
    serve([() => refused]);
    const { client, session, told } = open();
    const list = ["workspaces", WS, "collections", COLL, "records", "x"];
    client.setQueryData(list, { pages: [] });
    session.openRecord(REC);
    await session.confirmTrash(record);
    expect(session.getState().openRecordId).toBe(REC);
    expect(client.getQueryState(list)?.isInvalidated).toBe(true);
    expect(told).toEqual([["Recusado pelo serviço.", undefined]]);
  });

  it("saves a view edit against its revision with only the members changed, and reads the detail again when refused", async () => {
    const sent = serve([() => ({ status: 200, body: { ...view, revision: 3 } }), () => refused]);
    const { client, session, told } = open();
    const detail = ["workspaces", WS, "collections", COLL];
    client.setQueryData(detail, { views: [view] });
    const sort = { fieldId: FIELD, direction: "asc" as const };
    expect(await session.saveView(view, { layout: "table", config: { sort } })).toBe(true);
    expect(sent[0]?.body).toEqual({ revision: 2, config: { ...view.config, sort } });
    expect(client.getQueryData<{ views: CollectionViewState[] }>(detail)?.views[0]?.revision).toBe(3);
    expect(await session.saveView(view, { name: "Quadro" })).toBe(false);
    expect(sent[1]?.body).toEqual({ revision: 2, name: "Quadro" });
    expect(told).toEqual([["Recusado pelo serviço.", undefined]]);
    expect(client.getQueryState(detail)?.isInvalidated).toBe(true);
  });

  it("names the detail's schema version in record writes, else the list's, and keeps a block's refusals quiet", () => {
    const { client, session } = open({ quietWrites: true });
    expect(session.writeContext).toMatchObject({ client, workspaceId: WS, collectionId: COLL, schemaVersion: 3 });
    expect(session.layoutFlowOptions.target).toBe(session.writeContext);
    client.setQueryData(["workspaces", WS, "collections", COLL], { schemaVersion: 5, views: [] });
    expect(session.writeContext.schemaVersion).toBe(5);
    const { session: quiet, told } = open({ quietWrites: true });
    quiet.writeContext.onFailure(new Error("x"), "não salvo");
    expect(told).toEqual([]);
  });

  it("applies another person's trash to the list and reads everything again when the events expire", async () => {
    serve([]);
    const { client, session } = open();
    const list = ["workspaces", WS, "collections", COLL, "records", "view"];
    client.setQueryData(list, { pages: [{ records: [record] }], pageParams: [null] });
    const event: CollectionEvent = {
      seq: 1,
      kind: "record.deleted",
      recordId: REC,
      generation: 5,
      actorId: FIELD,
      createdAt: record.createdAt,
    };
    session.remoteChanges.onRemoteEvents([event]);
    await vi.waitFor(() => expect(client.getQueryData<{ pages: { records: unknown[] }[] }>(list)?.pages[0]?.records).toEqual([]));
    session.remoteChanges.onExpired();
    expect(client.getQueryState(list)?.isInvalidated).toBe(true);
  });

  it("publishes a new state only when its content changes", () => {
    const { session } = open();
    const seen: CollectionSessionState[] = [];
    session.subscribe(() => seen.push(session.getState()));
    const before = session.getState();
    session.openRecord(null);
    session.askTrash(null);
    expect(session.getState()).toBe(before);
    session.showTrash(true);
    session.showTrash(true);
    expect(seen).toHaveLength(1);
    expect(seen[0]).toMatchObject({ showingTrash: true });
  });
});
