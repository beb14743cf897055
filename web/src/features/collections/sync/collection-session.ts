import type { QueryClient } from "@tanstack/react-query";
import {
  apiErrorMessage,
  cacheEffects,
  collectionDetailQuery,
  createRecord,
  createView,
  deleteView,
  queryKeys,
  restoreRecord,
  trashRecord,
  updateView,
  type CollectionEvent,
  type CollectionRecord,
  type CollectionRecordsPage,
  type CollectionViewConfig,
  type CollectionViewLayout,
  type CollectionViewState,
  type NoticeTone,
} from "../outside";
import type { LayoutFlowsOptions } from "../layouts/use-layout-flows";
import type { CollectionEventsOptions } from "./events-watch";
import { recordWriteSchemaVersion, type RecordWriteContext } from "./record-writes";
import { applyRemoteChanges } from "./remote-changes";

/*
 * One open collection, as the collection screen and a page's collection block both hold it: its record and
 * view writes, what they leave open (the record being created, shown in the panel, edited at once, asked
 * about before the trash), and other people's changes. Framework-free: the cache is the query client, the
 * surface's words and where it tells them come in through `configure`.
 */

/** The words a surface tells after its writes; each host words its own. */
export interface CollectionSessionTexts {
  readonly saveViewFailed: string;
  readonly createFailed: string;
  /** A new record the view's order puts past the pages loaded. */
  readonly createdBeyond: string;
  readonly moveFailed: string;
  readonly trashed: string;
  readonly trashFailed: string;
}

export interface CollectionSessionSetup {
  readonly texts: CollectionSessionTexts;
  readonly tell: (text: string, tone?: NoticeTone) => void;
  /** The records list shown: a creation reads it again, writes take its schema version. */
  readonly records: SessionRecords;
  /** Whether records can be created now. */
  readonly canCreate: boolean;
  /** Where the search or a filter may hide a new record, what to tell then (asked as the creation leaves). */
  readonly newRecordHidden?: () => string | null;
  /** A new record opens in the side panel when the list does not show it; the panel shut as it is made. */
  readonly opensNewInPanel: boolean;
  /** A refused record write is only undone on screen, not told, and the detail not read again. */
  readonly quietWrites: boolean;
}

export interface CollectionSessionState {
  readonly creating: boolean;
  readonly showingTrash: boolean;
  readonly openRecordId: string | null;
  readonly autoEditRecordId: string | null;
  /** The record awaiting its trash question. */
  readonly toTrash: CollectionRecord | null;
}

export interface ViewChange {
  readonly name?: string;
  readonly layout?: CollectionViewLayout;
  readonly config?: Partial<CollectionViewConfig>;
}

/** The records list a surface shows, as the session reads it. */
export interface SessionRecords {
  /** The schema version of its first page as now read. */
  schemaVersion(): number | undefined;
  /** Reads every page loaded again; answers the pages. */
  refetch(): Promise<readonly Pick<CollectionRecordsPage, "records">[]>;
}

/**
 * Marks every cached answer of a collection stale, so that the shown ones are fetched again: the detail's key
 * begins every key of the collection. The events poll and presence keep their own periods.
 */
export function refreshCollection(client: QueryClient, workspaceId: string, collectionId: string): Promise<void> {
  const own = [queryKeys.collectionEvents(workspaceId, collectionId), queryKeys.collectionPresence(workspaceId, collectionId)];
  return client.invalidateQueries({
    queryKey: queryKeys.collectionDetail(workspaceId, collectionId),
    predicate: (query) => !own.some((key) => key.every((part, index) => query.queryKey[index] === part)),
  });
}

const INITIAL: CollectionSessionState = {
  creating: false,
  showingTrash: false,
  openRecordId: null,
  autoEditRecordId: null,
  toTrash: null,
};

export class CollectionSession {
  private setup: CollectionSessionSetup | null = null;
  private current: CollectionSessionState = INITIAL;
  private readonly listeners = new Set<() => void>();

  /** What record writes name and do when refused; the schema version is read as each write leaves. */
  readonly writeContext: RecordWriteContext;
  /** Other people's changes, for the events watch: applied to the cache, or everything read again. */
  readonly remoteChanges: Pick<CollectionEventsOptions, "onRemoteEvents" | "onExpired">;
  /** What the kanban's and calendar's own creations and moves need of the host. */
  readonly layoutFlowOptions: Omit<LayoutFlowsOptions, "creating">;

  // Built here rather than as field initialisers, which would run before the constructor's parameters are set.
  constructor(
    private readonly client: QueryClient,
    readonly workspaceId: string,
    readonly collectionId: string,
  ) {
    const schemaVersion = () => {
      const detail = client.getQueryData(collectionDetailQuery(workspaceId, collectionId).queryKey);
      return recordWriteSchemaVersion(detail?.schemaVersion, this.ready.records.schemaVersion());
    };
    this.writeContext = {
      client,
      workspaceId,
      collectionId,
      get schemaVersion() {
        return schemaVersion();
      },
      onFailure: (error, fallback) => {
        if (!this.ready.quietWrites) {
          this.tellError(error, fallback);
          void this.reloadDetail();
        }
        void this.reloadRecords();
      },
    };
    this.remoteChanges = {
      onRemoteEvents: (events: CollectionEvent[]) =>
        void applyRemoteChanges(client, workspaceId, collectionId, events, this.refresh),
      onExpired: () => void this.refresh(),
    };
    this.layoutFlowOptions = {
      target: this.writeContext,
      createPlain: () => void this.create(),
      setCreating: this.setCreating,
      reloadRecords: this.reloadRecords,
      onMoveFailed: (error) => this.tellError(error, this.ready.texts.moveFailed),
      onCreateFailed: (error) => this.tellError(error, this.ready.texts.createFailed),
    };
  }

  /** The host's words and records list as it now draws them; changes nothing shown. */
  configure(setup: CollectionSessionSetup): void {
    this.setup = setup;
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** The same object until a member changes. */
  readonly getState = (): CollectionSessionState => this.current;

  private update(change: Partial<CollectionSessionState>): void {
    const next = { ...this.current, ...change };
    const keys = Object.keys(change) as (keyof CollectionSessionState)[];
    if (keys.every((key) => next[key] === this.current[key])) return;
    this.current = next;
    for (const listener of [...this.listeners]) listener();
  }

  private get ready(): CollectionSessionSetup {
    if (this.setup === null) throw new Error("collection session used before it was configured");
    return this.setup;
  }

  openRecord = (recordId: string | null): void => this.update({ openRecordId: recordId });
  autoEditHandled = (): void => this.update({ autoEditRecordId: null });
  askTrash = (record: CollectionRecord | null): void => this.update({ toTrash: record });
  setCreating = (creating: boolean): void => this.update({ creating });

  /** Shows the collection's trash or its records; a record open in the panel is closed either way. */
  showTrash(on: boolean): void {
    this.update({ showingTrash: on, openRecordId: null });
  }

  /** A view chosen shows its records, not the trash. */
  leaveTrash(): void {
    this.update({ showingTrash: false });
  }

  reloadRecords = (): Promise<void> =>
    this.client.invalidateQueries({ queryKey: queryKeys.collectionRecords(this.workspaceId, this.collectionId) });

  reloadDetail = (): Promise<void> =>
    this.client.invalidateQueries({ queryKey: queryKeys.collectionDetail(this.workspaceId, this.collectionId) });

  refresh = (): Promise<void> => refreshCollection(this.client, this.workspaceId, this.collectionId);

  private tellError(error: unknown, fallback: string): void {
    this.ready.tell(apiErrorMessage(error, fallback));
  }

  /**
   * Creates a plain record, one at a time. Where the list shows it, its title is edited at once; a record the
   * view's order puts further down, or the search or a filter hides, is told (and opened in the panel where
   * the host has one).
   */
  async create(): Promise<void> {
    const setup = this.ready;
    if (!setup.canCreate || this.current.creating) return;
    this.update({ creating: true });
    const hidden = setup.newRecordHidden?.() ?? null;
    try {
      const record = await createRecord(this.workspaceId, this.collectionId);
      if (setup.opensNewInPanel) this.update({ showingTrash: false, openRecordId: null });
      if (hidden !== null) {
        await this.reloadRecords();
        this.update({ openRecordId: record.id });
        setup.tell(hidden, "info");
        return;
      }
      this.update({ autoEditRecordId: record.id });
      const pages = await setup.records.refetch();
      if (pages.some((page) => page.records.some((candidate) => candidate.id === record.id))) return;
      this.update({ autoEditRecordId: null, ...(setup.opensNewInPanel ? { openRecordId: record.id } : {}) });
      setup.tell(setup.texts.createdBeyond, "info");
    } catch (error) {
      this.tellError(error, setup.texts.createFailed);
    } finally {
      this.update({ creating: false });
    }
  }

  /** Saves the view with only the given members changed; a refusal is told and the detail read again. */
  async saveView(view: CollectionViewState, change: ViewChange, fallback = this.ready.texts.saveViewFailed): Promise<boolean> {
    try {
      const saved = await updateView(this.workspaceId, this.collectionId, view.id, {
        revision: view.revision,
        ...(change.name === undefined ? {} : { name: change.name }),
        ...(change.layout === undefined || change.layout === view.layout ? {} : { layout: change.layout }),
        ...(change.config === undefined ? {} : { config: { ...view.config, ...change.config } }),
      });
      await cacheEffects.viewUpdated(this.client, this.workspaceId, this.collectionId, saved);
      return true;
    } catch (error) {
      this.tellError(error, fallback);
      void this.reloadDetail();
      return false;
    }
  }

  /** Adds a view; answers the new view, or null once the refusal is told. */
  async createView(input: Parameters<typeof createView>[2], failed: string): Promise<CollectionViewState | null> {
    try {
      const created = await createView(this.workspaceId, this.collectionId, input);
      await cacheEffects.viewCreated(this.client, this.workspaceId, this.collectionId, created);
      return created;
    } catch (error) {
      this.tellError(error, failed);
      return null;
    }
  }

  async deleteView(view: CollectionViewState, words: { done: string; failed: string }): Promise<boolean> {
    try {
      await deleteView(this.workspaceId, this.collectionId, view.id, view.revision);
      await cacheEffects.viewDeleted(this.client, this.workspaceId, this.collectionId, view.id);
      this.ready.tell(words.done, "info");
      return true;
    } catch (error) {
      this.tellError(error, words.failed);
      return false;
    }
  }

  /** Moves a record to the collection's trash; the panel showing it closes. A refusal reads the records again. */
  async moveToTrash(record: CollectionRecord): Promise<void> {
    try {
      await trashRecord(this.workspaceId, this.collectionId, record.id, record.generation);
      this.ready.tell(this.ready.texts.trashed, "info");
      if (this.current.openRecordId === record.id) this.update({ openRecordId: null });
      await cacheEffects.recordDeleted(this.client, this.workspaceId, this.collectionId);
    } catch (error) {
      this.tellError(error, this.ready.texts.trashFailed);
      await this.reloadRecords();
    }
  }

  /** The trash question answered yes. */
  confirmTrash(record: CollectionRecord): Promise<void> {
    this.update({ toTrash: null });
    return this.moveToTrash(record);
  }

  async restore(record: CollectionRecord, failed: string): Promise<void> {
    try {
      const restored = await restoreRecord(this.workspaceId, this.collectionId, record.id, record.generation);
      // Written untranslated, as the record panel does.
      this.ready.tell("Registro restaurado.", "success");
      await cacheEffects.recordRestored(this.client, this.workspaceId, this.collectionId, restored);
    } catch (error) {
      this.tellError(error, failed);
    }
  }
}
