import type { ElementTypeRegistry } from "../scene/registry.ts";
import type { BoardScene, ElementPatch, ElementPatchEntry } from "../scene/types.ts";
import { emptyChangeSet, isEmptyChangeSet, mergeChangeSet, type ChangeSet } from "./changes.ts";
import { createHistoryStack, type HistoryStack, type HistoryStackOptions } from "./history.ts";
import { reduceOps, type BoardOp } from "./ops.ts";
import type { SceneStore, TransactionEditor, TransactionEvent, TransactionReason } from "./store.ts";

/** Successive edits closer together than this make one undo step. */
export const COALESCE_MS = 550;

/** Shown when a single change is too large for the undo history. */
export const HISTORY_TOO_LARGE_NOTICE = "Esta alteração é grande demais para ser desfeita; o histórico de desfazer foi limpo.";

export interface BoardHistoryOptions {
  store: SceneStore;
  /** Limits of the undo history (`onTooLarge` is taken by the notice below). */
  history?: Omit<HistoryStackOptions, "onTooLarge">;
  readOnly?: boolean;
  /** The element types of remote "scene.replace" operations. */
  registry?: ElementTypeRegistry;
  /** Every store transaction, after the history took it in. */
  onTransaction?: (event: TransactionEvent) => void;
  onChange?: (scene: BoardScene) => void;
  /** A text (pt-BR source text) for the board's notices. */
  onNotice?: (text: string) => void;
  /** Remote operations that could not be applied: the board must be loaded again. */
  onStale?: () => void;
  /** A pending interaction was committed, also by its own timer: the undo flags may have changed. */
  onCommit?: () => void;
}

/**
 * The undo and redo protocol of a mounted board: which store changes become which history steps.
 * Drags, resizes and text edits are interactions from their begin to their end; style changes,
 * nudges and card data edits coalesce while they come less than 550 ms apart; discrete actions are
 * recorded transactions or replacements; remote changes never make a step and clear the history.
 */
export interface BoardHistory {
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  /** The element being text-edited, or null. */
  readonly editingId: string | null;
  setReadOnly(readOnly: boolean): void;
  beginInteraction(): void;
  /** Commits the pending interaction as one step (an empty one makes none). */
  endInteraction(): void;
  /** Closes the pending interaction without a step; answers the scene at its start. */
  abandonInteraction(): BoardScene | undefined;
  /** Opens or prolongs a coalescing interaction that commits 550 ms after the last touch. */
  touch(): void;
  /** A store update that belongs to the open interaction and never makes a step of its own. */
  updateElementLive(id: string, patch: ElementPatch): boolean;
  updateElementsLive(patches: readonly ElementPatchEntry[]): boolean;
  /** A coalesced edit of a card's, mind map's or custom element's data. */
  updateCardData(id: string, patch: ElementPatch): boolean;
  /** A coalesced transaction (style of the selection, nudging with the arrow keys). */
  coalesce(reason: TransactionReason, fn: (editor: TransactionEditor) => void): boolean;
  /** Collects the store's changes while `action` runs; answers them when it reports a change. */
  capture(action: () => boolean): ChangeSet | undefined;
  /** A whole-scene replacement as one step (a plain replacement with `record` false). */
  replaceScene(scene: BoardScene, reason: TransactionReason, options?: { record?: boolean }): boolean;
  /** A transaction as one step. */
  transact(reason: TransactionReason, fn: (editor: TransactionEditor) => void): boolean;
  /** Answers the installed scene, or undefined when nothing was undone. */
  undo(): BoardScene | undefined;
  redo(): BoardScene | undefined;
  startTextEdit(id: string): boolean;
  endTextEdit(): void;
  /** The typed text goes, without a step. */
  cancelTextEdit(): void;
  /** Operations of other participants or of the service; answers whether the scene changed. */
  applyRemoteOps(ops: readonly BoardOp[]): boolean;
  applyRemoteScene(scene: BoardScene): boolean;
  clear(): void;
  /** Stops the coalescing timer without recording and lets go of the store. */
  dispose(): void;
}

interface Interaction {
  readonly startScene: BoardScene;
  readonly changes: ChangeSet;
  timer: ReturnType<typeof setTimeout> | null;
}

export function createBoardHistory(options: BoardHistoryOptions): BoardHistory {
  const { store } = options;
  const history: HistoryStack = createHistoryStack({
    ...options.history,
    onTooLarge: () => options.onNotice?.(HISTORY_TOO_LARGE_NOTICE),
  });
  let readOnly = options.readOnly === true;
  let pending: Interaction | null = null;
  let captured: ChangeSet | null = null;
  let editingId: string | null = null;

  const unsubscribe = store.subscribeTransactions((event) => {
    if (pending) mergeChangeSet(pending.changes, event.changes);
    if (captured) mergeChangeSet(captured, event.changes);
    options.onChange?.(event.scene);
    options.onTransaction?.(event);
  });

  function stopTimer(interaction: Interaction): void {
    if (interaction.timer !== null) clearTimeout(interaction.timer);
    interaction.timer = null;
  }

  function open(): Interaction {
    pending = { startScene: store.getScene(), changes: emptyChangeSet(), timer: null };
    return pending;
  }

  function commit(): void {
    if (!pending) return;
    const interaction = pending;
    stopTimer(interaction);
    pending = null;
    if (!isEmptyChangeSet(interaction.changes)) history.recordChanges(interaction.changes);
    options.onCommit?.();
  }

  function abandon(): BoardScene | undefined {
    if (!pending) return undefined;
    const interaction = pending;
    stopTimer(interaction);
    pending = null;
    return interaction.startScene;
  }

  function touch(): void {
    const interaction = pending ?? open();
    stopTimer(interaction);
    interaction.timer = setTimeout(() => {
      if (pending === interaction) commit();
    }, COALESCE_MS);
  }

  function capture(action: () => boolean): ChangeSet | undefined {
    const outer = captured;
    const collected = emptyChangeSet();
    captured = collected;
    let changed: boolean;
    try {
      changed = action();
    } finally {
      captured = outer;
    }
    return changed ? collected : undefined;
  }

  function recorded(action: () => boolean): boolean {
    commit();
    const changes = capture(action);
    if (changes) history.recordChanges(changes);
    return changes !== undefined;
  }

  function install(scene: BoardScene, reason: TransactionReason): boolean {
    return store.replaceScene(scene, reason);
  }

  function cancelTextEdit(): void {
    if (editingId === null) return;
    editingId = null;
    const start = abandon();
    if (start) install(start, "history");
  }

  function step(take: (scene: BoardScene) => BoardScene | undefined): BoardScene | undefined {
    if (readOnly) return undefined;
    cancelTextEdit();
    commit();
    const scene = take(store.getScene());
    if (!scene) return undefined;
    install(scene, "history");
    return scene;
  }

  function applyRemote(scene: BoardScene): boolean {
    commit();
    const changed = install(scene, "remote");
    if (changed) history.clear();
    return changed;
  }

  return {
    get canUndo() {
      return history.canUndo;
    },
    get canRedo() {
      return history.canRedo;
    },
    get editingId() {
      return editingId;
    },
    setReadOnly(value) {
      readOnly = value;
    },
    beginInteraction() {
      if (pending) stopTimer(pending);
      else open();
    },
    endInteraction: commit,
    abandonInteraction: abandon,
    touch,
    updateElementLive: (id, patch) => store.updateElement(id, patch, "element"),
    updateElementsLive: (patches) =>
      store.transact("element", (editor) => {
        for (const { id, patch } of patches) editor.updateElement(id, patch);
      }),
    updateCardData(id, patch) {
      if (readOnly) return false;
      touch();
      return store.updateElement(id, patch, "element");
    },
    coalesce(reason, fn) {
      if (readOnly) return false;
      touch();
      return store.transact(reason, fn);
    },
    capture,
    replaceScene(scene, reason, replaceOptions = {}) {
      if (readOnly) return false;
      if (replaceOptions.record === false) return install(scene, reason);
      return recorded(() => install(scene, reason));
    },
    transact(reason, fn) {
      if (readOnly) return false;
      return recorded(() => store.transact(reason, fn));
    },
    undo: () => step((scene) => history.undo(scene)),
    redo: () => step((scene) => history.redo(scene)),
    startTextEdit(id) {
      if (readOnly || !store.getElement(id)) return false;
      if (editingId !== null) {
        editingId = null;
        commit();
      }
      if (pending) stopTimer(pending);
      else open();
      editingId = id;
      return true;
    },
    endTextEdit() {
      if (editingId === null) return;
      editingId = null;
      commit();
    },
    cancelTextEdit,
    applyRemoteOps(ops) {
      const { scene, stale } = reduceOps(store.getScene(), ops, options.registry ? { registry: options.registry } : {});
      const changed = applyRemote(scene);
      if (stale) options.onStale?.();
      return changed;
    },
    applyRemoteScene: applyRemote,
    clear: () => history.clear(),
    dispose() {
      if (pending) stopTimer(pending);
      pending = null;
      captured = null;
      unsubscribe();
    },
  };
}
