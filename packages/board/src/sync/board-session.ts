import type { BoardOp } from "../engine/ops.ts";
import type { TransactionEvent } from "../engine/store.ts";
import type { DocumentKey } from "../persistence/key.ts";
import type { BoardRepository } from "../persistence/repository.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import type { BoardScene, Point } from "../scene/types.ts";
import type { BoardChannel, BoardChannelState, BoardChannelStatus, BoardPeer } from "./channel.ts";
import type { DraftStorage } from "./draft-key.ts";
import { BoardLiveSync } from "./live-sync.ts";
import { BoardSaveLoop, type SaveLoopFields } from "./save-loop.ts";

/*
 * One open board: its loading, then either real time through its room (the board's own screen) or the save
 * loop with a local draft (a board inside a page), and the way out when the page is left. Hosts read its
 * state in two stores: `view`, what they lay out, and `saving`, how the work stands (saving, saved, offline,
 * the operations not confirmed), which a drag changes at every step and only the save badges read; the
 * session's own `subscribe` and `getSnapshot` give both at once. The canvas feeds it every transaction and
 * applies what it hands back from others.
 */

export type BoardSaveState = "loading" | "readonly" | "saving" | "saved" | "error";

export interface BoardLiveState {
  status: BoardChannelStatus;
  error: string | null;
  synced: boolean;
  /** The room's pending messages plus the outbox's queued operations. */
  pending: number;
  presence: readonly BoardPeer[];
}

export interface BoardSessionState extends SaveLoopFields {
  /** The room while real time is on; null before the board loaded, and always in the save loop. */
  live: BoardLiveState | null;
}

/** What a host lays out: everything but how the work stands. */
export interface BoardViewState extends Omit<SaveLoopFields, "saveState" | "saveError"> {
  /** The room's participants while real time is on; null before the board loaded, and always in the save loop. */
  live: Pick<BoardLiveState, "presence"> | null;
}

/** How the work stands: what the save badges and leaving read. */
export interface BoardSavingState extends Pick<SaveLoopFields, "saveState" | "saveError"> {
  live: Omit<BoardLiveState, "presence"> | null;
}

/** A state readers watch; its snapshot is replaced only when a field changed. */
export class BoardStateStore<S extends object> {
  private readonly watchers = new Set<() => void>();

  constructor(private state: S) {}

  readonly subscribe = (watcher: () => void): (() => void) => {
    this.watchers.add(watcher);
    return () => void this.watchers.delete(watcher);
  };

  readonly getSnapshot = (): S => this.state;

  /** Takes `next` when a field differs (a nested `live` compared field by field too); answers whether it did. */
  set(next: S): boolean {
    if (sameFields(this.state, next)) return false;
    this.state = next;
    for (const watcher of [...this.watchers]) watcher();
    return true;
  }
}

function sameFields(a: object, b: object): boolean {
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  const keys = Object.keys(right);
  if (Object.keys(left).length !== keys.length) return false;
  return keys.every((key) => {
    const [x, y] = [left[key], right[key]];
    if (Object.is(x, y)) return true;
    return key === "live" && x !== null && y !== null && typeof x === "object" && typeof y === "object" && sameFields(x, y);
  });
}

export interface BoardSessionOptions {
  key: DocumentKey;
  accountId: string;
  readOnly: boolean;
  /** True: real time through `openChannel` (the board's own screen); false: the save loop (boards in pages). */
  realtime: boolean;
  schemaVersion: number;
  repository: BoardRepository;
  /** The workspace's element types; the built-in ones when missing. */
  registry?: ElementTypeRegistry;
  /** Opens the board's room at the loaded sequence. */
  openChannel?: (lastSeq: number) => BoardChannel;
  translate?: (text: string) => string;
  storage?: DraftStorage | null;
  now?: () => number;
}

/** What the session needs of the window it runs in, to save when the page is left. */
interface EventSource {
  addEventListener(type: string, listener: () => void): void;
  removeEventListener(type: string, listener: () => void): void;
}
interface LeavingWindow extends EventSource {
  document: EventSource & { visibilityState: string };
}

const REFUSED = "Uma alteração do quadro é grande demais para ser salva.";

/** What the canvas needs of the open board it edits. */
export interface BoardSessionLink {
  record(event: TransactionEvent): void;
  cursor(point: Point | null): void;
  selection(ids: readonly string[]): void;
  /** Answers the unsubscribe. */
  onRemoteOps(listener: (ops: BoardOp[]) => void): () => void;
}

export class BoardSession implements BoardSessionLink {
  private readonly listeners = new Set<() => void>();
  private readonly remoteListeners = new Set<(ops: BoardOp[]) => void>();
  private readonly loop: BoardSaveLoop;
  private live: BoardLiveSync | null = null;
  private refusal: string | null = null;
  readonly view: BoardStateStore<BoardViewState>;
  readonly saving: BoardStateStore<BoardSavingState>;
  private snapshot: BoardSessionState;
  private detachLeave: () => void = () => undefined;

  constructor(private readonly options: BoardSessionOptions) {
    const translate = options.translate ?? ((text: string) => text);
    this.loop = new BoardSaveLoop({
      key: options.key,
      accountId: options.accountId,
      readOnly: options.readOnly,
      realtime: options.realtime,
      repository: options.repository,
      ...(options.registry ? { registry: options.registry } : {}),
      ...(options.storage === undefined ? {} : { storage: options.storage }),
      translate,
      now: options.now ?? (() => Date.now()),
      changed: () => this.publish(),
      loaded: (scene, seq) => this.openLive(scene, seq),
    });
    this.view = new BoardStateStore(this.composeView(null));
    this.saving = new BoardStateStore(this.composeSaving(null));
    this.snapshot = this.whole();
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getSnapshot = (): BoardSessionState => this.snapshot;

  /** Operations of others for the board to apply; answers the unsubscribe. */
  onRemoteOps(listener: (ops: BoardOp[]) => void): () => void {
    this.remoteListeners.add(listener);
    return () => this.remoteListeners.delete(listener);
  }

  /** Loads the board and keeps it saved; the window's leaving flushes what is unsaved. Starts again after `dispose`. */
  start(): void {
    this.detachLeave();
    this.reload();
    const page = (globalThis as { window?: LeavingWindow }).window;
    if (page === undefined) return;
    const leave = () => this.leave();
    const hidden = () => {
      if (page.document.visibilityState === "hidden") leave();
    };
    page.addEventListener("beforeunload", leave);
    page.addEventListener("pagehide", leave);
    page.document.addEventListener("visibilitychange", hidden);
    this.detachLeave = () => {
      page.removeEventListener("beforeunload", leave);
      page.removeEventListener("pagehide", leave);
      page.document.removeEventListener("visibilitychange", hidden);
    };
  }

  /** Loads the board again from the service, closing its room; a new one opens once it is loaded. */
  reload(): void {
    this.closeLive();
    this.loop.run();
  }

  /** A stopped room tries again. */
  retry(): void {
    this.live?.channel.retry();
  }

  /** Every transaction of the board. */
  record(event: TransactionEvent): void {
    if (this.live !== null) this.live.record(event);
    else this.loop.record(event);
  }

  cursor(point: Point | null): void {
    this.live?.cursor(point);
  }

  selection(ids: readonly string[]): void {
    this.live?.selection(ids);
  }

  restoreDraft(): void {
    this.loop.restoreDraft();
  }

  discardDraft(): void {
    this.loop.discardDraft();
  }

  /** Resolves once every change is confirmed by the service. */
  async waitForIdle(): Promise<void> {
    if (this.live !== null) await this.live.waitForIdle();
    else await this.loop.flush();
  }

  dispose(): void {
    this.detachLeave();
    this.closeLive();
    this.loop.dispose();
  }

  private leave(): void {
    this.live?.flush();
    this.loop.leave();
  }

  private openLive(scene: BoardScene, lastSeq: number): void {
    const open = this.options.openChannel;
    if (!this.options.realtime || open === undefined) return;
    this.closeLive();
    this.refusal = null;
    this.live = new BoardLiveSync(open(lastSeq), {
      key: this.options.key,
      schemaVersion: this.options.schemaVersion,
      readOnly: this.options.readOnly,
      ...(this.options.registry ? { registry: this.options.registry } : {}),
      initialScene: scene,
      lastSeq,
      beyondLimits: this.loop.fields.beyondLimits,
      onRemoteOps: (ops) => {
        for (const listener of [...this.remoteListeners]) listener(ops);
      },
      onStale: () => this.reload(),
      onRefused: () => {
        this.refusal = (this.options.translate ?? ((text: string) => text))(REFUSED);
        this.publish();
      },
      changed: () => this.publish(),
    });
    this.publish();
  }

  private closeLive(): void {
    const live = this.live;
    this.live = null;
    live?.dispose();
  }

  /** `room` is the room's state, read once per publication; null without a room. */
  private composeView(room: BoardChannelState | null): BoardViewState {
    const { saveState: _saveState, saveError: _saveError, ...fields } = this.loop.fields;
    if (room === null) return { ...fields, live: null };
    // The room answers its participants afresh each time: the list shown stays while they are the same.
    const presence = room.presence;
    const shown = this.view?.getSnapshot().live?.presence;
    const same = shown !== undefined && JSON.stringify(shown) === JSON.stringify(presence);
    return { ...fields, live: { presence: same ? shown : presence } };
  }

  private composeSaving(room: BoardChannelState | null): BoardSavingState {
    const { saveState, saveError } = this.loop.fields;
    const live = this.live;
    if (live === null || room === null) return { saveState, saveError, live: null };
    return {
      saveState,
      saveError,
      live: {
        status: this.refusal === null ? room.status : "error",
        error: this.refusal ?? room.error,
        synced: room.synced,
        pending: live.pending(room),
      },
    };
  }

  private whole(): BoardSessionState {
    const view = this.view.getSnapshot();
    const saving = this.saving.getSnapshot();
    const live = view.live !== null && saving.live !== null ? { ...saving.live, presence: view.live.presence } : null;
    return { ...view, saveState: saving.saveState, saveError: saving.saveError, live };
  }

  /** Each store takes its news; the whole state is replaced only when one of them changed. */
  private publish(): void {
    const room = this.live?.channel.state() ?? null;
    const viewChanged = this.view.set(this.composeView(room));
    const savingChanged = this.saving.set(this.composeSaving(room));
    if (!viewChanged && !savingChanged) return;
    this.snapshot = this.whole();
    for (const listener of [...this.listeners]) listener();
  }
}
