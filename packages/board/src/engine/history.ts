import { normalizeScene } from "../scene/normalize.ts";
import type { BoardScene } from "../scene/types.ts";
import {
  applyChangeSet,
  changeSetBytes,
  invertChangeSet,
  isEmptyChangeSet,
  type ChangeSet,
  type RecordChange,
} from "./changes.ts";

export const HISTORY_LIMIT = 100;
/** 8 MiB, counted in characters of change-set JSON. */
export const HISTORY_MEMORY_LIMIT = 8_388_608;

export interface HistoryStackOptions {
  /** Entries kept; default 100. */
  limit?: number;
  /** Sum of entry sizes kept, in characters; default 8,388,608. */
  memoryLimit?: number;
  /**
   * Called when one change is larger than the memory limit: it cannot be undone, and the history
   * is cleared, since the steps before it would no longer undo onto the scene they were made on.
   */
  onTooLarge?: (bytes: number) => void;
}

export interface HistoryStack {
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  /** Entries that can be undone. */
  readonly length: number;
  /** Sizes of the entries that can be undone and redone. */
  readonly bytes: number;
  /** Records a change set (entries that changed nothing dropped); answers whether an entry was added. */
  recordChanges(changes: ChangeSet): boolean;
  push(changes: ChangeSet): boolean;
  /** The scene with the newest step undone, or undefined when there is none. */
  undo(scene: BoardScene): BoardScene | undefined;
  redo(scene: BoardScene): BoardScene | undefined;
  clear(): void;
}

/**
 * The scene with a step applied, normalised when the step could break a connector or a group
 * (an element removed, a connector or group added or changed), so a step never leaves one behind.
 */
function applyStep(scene: BoardScene, changes: ChangeSet): BoardScene {
  const next = applyChangeSet(scene, changes);
  const risky =
    changes.elements.some((entry) => entry.after === undefined) ||
    changes.edges.some((entry) => entry.after !== undefined) ||
    changes.groups.some((entry) => entry.after !== undefined);
  return risky ? normalizeScene(next) : next;
}

function changedOnly<T>(entries: readonly RecordChange<T>[]): RecordChange<T>[] {
  return entries.filter((entry) => entry.before !== entry.after).map((entry) => ({ ...entry }));
}

export function createHistoryStack(options: HistoryStackOptions = {}): HistoryStack {
  const limit = Math.max(1, options.limit ?? HISTORY_LIMIT);
  const memoryLimit = Math.max(0, options.memoryLimit ?? HISTORY_MEMORY_LIMIT);
  let past: ChangeSet[] = [];
  let future: ChangeSet[] = [];
  let pastBytes = 0;
  let futureBytes = 0;

  function trim(): void {
    while (past.length > limit || pastBytes > memoryLimit) {
      const oldest = past.shift();
      if (!oldest) break;
      pastBytes -= oldest.bytes;
    }
  }

  function clear(): void {
    past = [];
    future = [];
    pastBytes = 0;
    futureBytes = 0;
  }

  function push(changes: ChangeSet): boolean {
    if (isEmptyChangeSet(changes)) return false;
    if (changes.bytes > memoryLimit) {
      clear();
      options.onTooLarge?.(changes.bytes);
      return false;
    }
    past.push(changes);
    pastBytes += changes.bytes;
    future = [];
    futureBytes = 0;
    trim();
    return true;
  }

  return {
    get canUndo() {
      return past.length > 0;
    },
    get canRedo() {
      return future.length > 0;
    },
    get length() {
      return past.length;
    },
    get bytes() {
      return pastBytes + futureBytes;
    },
    recordChanges(changes) {
      if (isEmptyChangeSet(changes)) return false;
      const entry: ChangeSet = {
        elements: changedOnly(changes.elements),
        edges: changedOnly(changes.edges),
        groups: changedOnly(changes.groups),
        bytes: 0,
      };
      if (changes.background) entry.background = { ...changes.background };
      if (changes.edgeStyle) entry.edgeStyle = { ...changes.edgeStyle };
      entry.bytes = changeSetBytes(entry);
      return push(entry);
    },
    push,
    undo(scene) {
      const entry = past.pop();
      if (!entry) return undefined;
      pastBytes -= entry.bytes;
      future.push(entry);
      futureBytes += entry.bytes;
      return applyStep(scene, invertChangeSet(entry));
    },
    redo(scene) {
      const entry = future.pop();
      if (!entry) return undefined;
      futureBytes -= entry.bytes;
      past.push(entry);
      pastBytes += entry.bytes;
      trim();
      return applyStep(scene, entry);
    },
    clear,
  };
}
