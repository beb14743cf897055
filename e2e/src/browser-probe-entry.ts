// Bundled into a test's temporary folder (never into the shipped client): gives tests the API client of
// the web sources with the desktop sign-in's header provider over the page's bridge.
import {
  apiDownload,
  apiErrorMessage,
  apiRequest,
  createQueryClient,
  registerHeaderProvider,
  SESSION_EXPIRED_EVENT,
  type RequestOptions,
} from "../../web/src/api/index";
import { setCurrentLocale } from "../../web/src/i18n/locale";
import { collectionRecordDetailSchema, type CollectionCellValue } from "@vindra/contract/content";
import { CollectionEventsWatch, type CollectionSyncStatus } from "../../web/src/features/collections/sync/events-watch";
import { saveRecordCell } from "../../web/src/features/collections/sync/record-writes";

interface Bridge {
  invoke(command: string, args?: object): Promise<unknown>;
}

const bridge = (window as unknown as { __VINDRA__: Bridge }).__VINDRA__;

async function bearer(command: string): Promise<Record<string, string> | null> {
  try {
    const token = await bridge.invoke(command);
    return typeof token === "string" && token !== "" ? { Authorization: `Bearer ${token}` } : null;
  } catch {
    return null;
  }
}

registerHeaderProvider({
  getHeaders: async () => (await bearer("desktop_auth_access_token")) ?? {},
  refresh: () => bearer("desktop_auth_refresh"),
});

let expiries = 0;
window.addEventListener(SESSION_EXPIRED_EVENT, () => (expiries += 1));

type Outcome = { ok: true; value: unknown } | { ok: false; name: string; status?: number; code?: string; shown: string };

async function settle(run: () => Promise<unknown>): Promise<Outcome> {
  try {
    return { ok: true, value: await run() };
  } catch (error) {
    const fields = error as { name?: string; status?: number; code?: string };
    return {
      ok: false,
      name: fields.name ?? "",
      ...(fields.status === undefined ? {} : { status: fields.status }),
      ...(fields.code === undefined ? {} : { code: fields.code }),
      shown: apiErrorMessage(error),
    };
  }
}

/** What a collection screen would see of its events poll. */
const events = { delivered: [] as string[][], expiries: 0, statuses: [] as CollectionSyncStatus[] };
let watching: (() => void) | null = null;

const collections = {
  /** Saves one cell as the record's editors do, from the record as read now. */
  saveCell: (ws: string, coll: string, rec: string, fieldId: string, value: CollectionCellValue | null) =>
    settle(async () => {
      const read = collectionRecordDetailSchema.parse(await apiRequest(`/workspaces/${ws}/collections/${coll}/records/${rec}`));
      const failures: string[] = [];
      const context = {
        client: createQueryClient(),
        workspaceId: ws,
        collectionId: coll,
        schemaVersion: read.schemaVersion,
        onFailure: (error: unknown, fallback: string) => failures.push(apiErrorMessage(error, fallback)),
      };
      const revision = read.record.properties[fieldId]?.revision ?? 0;
      return { saved: await saveRecordCell(context, read.record, { id: fieldId }, value, revision), failures };
    }),
  watchEvents: (ws: string, coll: string, pollMs: number) => {
    const watch = new CollectionEventsWatch(createQueryClient(), ws, coll, {
      pollMs,
      onRemoteEvents: (list) => events.delivered.push(list.map((event) => `${event.kind} ${event.recordId ?? ""}`)),
      onExpired: () => (events.expiries += 1),
    });
    watch.subscribe(() => events.statuses.push(watch.status));
    watching = watch.start();
  },
  stopWatching: () => watching?.(),
  events: () => events,
};

const probe = {
  request: (path: string, options?: RequestOptions) => settle(() => apiRequest(path, options)),
  download: (path: string) =>
    settle(async () => {
      const file = await apiDownload(path);
      return { fileName: file.fileName, text: await file.blob.text() };
    }),
  setLocale: (locale: "pt-BR" | "en" | "es") => setCurrentLocale(locale),
  expiries: () => expiries,
  collections,
};

Object.assign(window, { __probe: probe });
document.body.dataset.probe = "ready";
