import { QueryObserver, type QueryClient, type QueryObserverResult } from "@tanstack/react-query";
import { getCollectionEvents, isApiRequestError, queryKeys, readPolicies, type CollectionEvent } from "../outside";
import { browserOnline, onPageSignals, pageVisible } from "./page-signals";

/*
 * Who else changed the collection: a poll of its change events while a collection screen is shown. The first
 * answer only says where the log ends (what it holds happened before the screen opened); later answers hand
 * their events to the screen. A cursor that fell out of the kept history starts the poll over and tells the
 * screen to reload.
 */

export type CollectionSyncStatus = "connecting" | "synced" | "updating" | "offline" | "expired" | "revoked" | "error";

export const COLLECTION_EVENTS_POLL_MS = 8_000;

export interface CollectionEventsOptions {
  /** While a collection screen is shown; true unless said otherwise. */
  readonly enabled?: boolean;
  readonly pollMs?: number;
  /** Other people's changes, from the second answer on. */
  readonly onRemoteEvents: (events: CollectionEvent[]) => void;
  /** The cursor fell out of the kept history: the screen's data may have missed changes. */
  readonly onExpired: () => void;
}

type EventsPage = Awaited<ReturnType<typeof getCollectionEvents>>;

/** An answer with the watch and the fetch that asked for it, so that no watch takes another's answer from the cache. */
interface Answer {
  readonly watch: CollectionEventsWatch;
  readonly fetch: number;
  readonly page: EventsPage;
}

const isExpiry = (error: unknown) => isApiRequestError(error) && error.code === "COLLECTION_EVENTS_EXPIRED";

export class CollectionEventsWatch {
  private readonly observer: QueryObserver<Answer, Error>;
  private options: CollectionEventsOptions;
  private cursor: string | null = null;
  private primed = false;
  private answered = false;
  private fetches = 0;
  private handledFetch = 0;
  private handledExpiry = 0;
  /** Failures the cache still holds from before this watch are not this watch's. */
  private startedAt = 0;
  private statusValue: CollectionSyncStatus = "connecting";
  private readonly listeners = new Set<() => void>();
  private stopObserving: (() => void) | null = null;
  private stopSignals: (() => void) | null = null;

  constructor(
    client: QueryClient,
    private readonly workspaceId: string,
    private readonly collectionId: string,
    options: CollectionEventsOptions,
  ) {
    this.options = options;
    this.observer = new QueryObserver<Answer, Error>(client, this.observerOptions());
  }

  /** Starts polling; the answer is the way to stop. */
  start(): () => void {
    this.startedAt = Date.now();
    this.stopObserving = this.observer.subscribe((result) => this.take(result));
    this.stopSignals = onPageSignals({
      // The cache refetches when the page becomes visible; a window that only regains focus asks here.
      focus: () => this.pollNow(),
      network: () => this.update(this.observer.getCurrentResult()),
    });
    this.update(this.observer.getCurrentResult());
    return () => this.stop();
  }

  setOptions(options: CollectionEventsOptions): void {
    this.options = options;
    this.observer.setOptions(this.observerOptions());
    this.update(this.observer.getCurrentResult());
  }

  get status(): CollectionSyncStatus {
    return this.statusValue;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private stop(): void {
    this.stopObserving?.();
    this.stopSignals?.();
    this.stopObserving = null;
    this.stopSignals = null;
  }

  private get enabled(): boolean {
    return this.options.enabled ?? true;
  }

  private observerOptions() {
    return {
      ...readPolicies.collectionEvents,
      queryKey: queryKeys.collectionEvents(this.workspaceId, this.collectionId),
      queryFn: ({ signal }: { signal: AbortSignal }) => this.fetch(signal),
      enabled: this.enabled,
      refetchInterval: this.options.pollMs ?? COLLECTION_EVENTS_POLL_MS,
    };
  }

  private async fetch(signal: AbortSignal): Promise<Answer> {
    this.fetches += 1;
    const fetch = this.fetches;
    return { watch: this, fetch, page: await getCollectionEvents(this.workspaceId, this.collectionId, this.cursor, signal) };
  }

  private pollNow(): void {
    if (this.enabled && pageVisible()) void this.observer.refetch({ cancelRefetch: false });
  }

  private take(result: QueryObserverResult<Answer, Error>): void {
    const answer = result.data;
    if (!result.isFetching && answer?.watch === this && answer.fetch > this.handledFetch) {
      this.handledFetch = answer.fetch;
      this.answered = true;
      this.deliver(answer.page);
    }
    if (this.failed(result) && isExpiry(result.error) && result.errorUpdatedAt > this.handledExpiry) {
      this.handledExpiry = result.errorUpdatedAt;
      this.cursor = null;
      this.primed = false;
      this.options.onExpired();
      // Primed again at once, so that changes made while the screen reloads are not missed.
      void this.observer.refetch({ cancelRefetch: false });
    }
    this.update(result);
  }

  private deliver(page: EventsPage): void {
    if (!this.primed) {
      this.primed = true;
      this.cursor = page.nextCursor ?? this.cursor;
      return;
    }
    if (page.events.length === 0) {
      if (page.nextCursor !== null) this.cursor = page.nextCursor;
      return;
    }
    this.cursor = page.nextCursor ?? this.cursor;
    this.options.onRemoteEvents(page.events);
  }

  private failed(result: QueryObserverResult<Answer, Error>): boolean {
    return result.status === "error" && result.errorUpdatedAt >= this.startedAt;
  }

  private update(result: QueryObserverResult<Answer, Error>): void {
    const next = this.statusOf(result);
    if (next === this.statusValue) return;
    this.statusValue = next;
    for (const listener of this.listeners) listener();
  }

  private statusOf(result: QueryObserverResult<Answer, Error>): CollectionSyncStatus {
    if (!browserOnline()) return "offline";
    if (!this.enabled) return "connecting";
    if (this.failed(result)) {
      if (isExpiry(result.error)) return "expired";
      const status = isApiRequestError(result.error) ? result.error.status : 0;
      return status === 403 || status === 404 ? "revoked" : "error";
    }
    if (!this.answered) return "connecting";
    return result.isFetching ? "updating" : "synced";
  }
}

/** Starts the events poll of a collection screen; stop it with the answer's `stop`. */
export function watchCollectionEvents(
  client: QueryClient,
  workspaceId: string,
  collectionId: string,
  options: CollectionEventsOptions,
): { watch: CollectionEventsWatch; stop: () => void } {
  const watch = new CollectionEventsWatch(client, workspaceId, collectionId, options);
  return { watch, stop: watch.start() };
}
