import type { BoardOp, BoardScene, ElementTypeRegistry, Point, TransactionEvent } from "@vindra/board";
import type { CollaborationClient, CollaborationStatus } from "../outside";

/** How a board is shown while it loads and saves. */
export type BoardSaveState = "loading" | "readonly" | "saving" | "saved" | "error";

export interface BoardDocumentOptions {
  workspaceId: string;
  documentId: string;
  generation: number;
  readOnly: boolean;
  /** True: real-time mode (the board document screen); false: save-loop mode (boards embedded in pages). */
  collaborative?: boolean;
  /** The workspace's element types; the built-in ones when missing. */
  registry?: ElementTypeRegistry;
}

/** What the loader gives the host. */
export interface BoardDocumentState {
  /** The scene to mount; null while loading. */
  sceneSeed: BoardScene | null;
  /** The loaded sequence: the snapshot's plus the tail's length. */
  initialSeq: number;
  /** Goes up whenever the board has to be remounted on a new seed. */
  resetKey: number;
  loadError: string | null;
  saveError: string | null;
  saveState: BoardSaveState;
  hasLocalDraft: boolean;
  /** The last draft write failed. */
  localDraftUnavailable: boolean;
  /** A local draft that differs from the server awaits the user's choice. */
  recoveryRequired: boolean;
  /** Saving stopped for good (the board changed elsewhere, no permission, too large): only a reload helps. */
  reloadRequired: boolean;
  restoreDraft(): void;
  discardDraft(): void;
  onTransaction(event: TransactionEvent): void;
  reload(): void;
}

/** The document a real-time board is connected for. */
export interface BoardRealtimeDocument {
  id: string;
  workspaceId: string;
  generation: number;
  contentSchemaVersion: number;
}

export interface BoardRealtimeOptions {
  doc: BoardRealtimeDocument;
  readOnly: boolean;
  /** The sequence the board was loaded at. */
  initialLastSeq: number;
  /**
   * The scene loaded at that sequence: the base the service's operations are applied to and snapshots taken
   * of. Without it the base is the scene the first snapshot check is given while nothing is pending.
   */
  initialScene?: BoardScene | null;
  enabled?: boolean;
  /** The workspace's element types, for reading operations of others (keep it stable); built-in ones when missing. */
  registry?: ElementTypeRegistry;
  /** Applies operations of others (or rebased ones of this client) to the board as remote changes. */
  onRemoteOps(ops: BoardOp[]): void;
  /** The service says this copy is out of date: reload it. */
  onStale(): void;
}

/** Another participant of the board. `id` is the client id as text, for the canvas. */
export interface BoardPresenceParticipant {
  id: string;
  clientId: number;
  userId: string;
  name: string;
  color: string;
  cursor: Point | null;
  selection: string[];
  editingId: string | null;
}

export interface BoardRealtime {
  enabled: boolean;
  authPending: boolean;
  provider: CollaborationClient | null;
  status: CollaborationStatus;
  error: string | null;
  synced: boolean;
  /** The channel's pending messages plus the outbox's queued operations. */
  pending: number;
  presence: BoardPresenceParticipant[];
  sendTransaction(event: TransactionEvent): void;
  onCursorMove(point: Point | null): void;
  onSelectionChange(ids: readonly string[]): void;
  /** Sends a snapshot when 500 operations separate the last sequence from the last snapshot. */
  maybeSnapshot(scene: BoardScene): void;
  waitForIdle(): Promise<void>;
}
