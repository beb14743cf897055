import { useRef, useState } from "react";
import type { CollectionCellValue, CollectionRecord } from "../outside";
import { createRecordWithCell, moveRecordToGroup, type LayoutWriteTarget } from "./layout-writes";

export interface LayoutFlowsOptions {
  target: LayoutWriteTarget;
  /** The host's own creation, for the kanban column without a group. */
  createPlain: () => void;
  /** Whether the host is creating a record already: one creation at a time. */
  creating: boolean;
  setCreating: (creating: boolean) => void;
  reloadRecords: () => Promise<unknown>;
  onMoveFailed: (error: unknown) => void;
  onCreateFailed: (error: unknown) => void;
}

/**
 * A host's record creations and moves: its own creation and whether one is under way, the card being moved,
 * and the kanban's and calendar's creations that set a cell.
 */
export function useLayoutFlows(options: LayoutFlowsOptions) {
  const [movingRecordId, setMovingRecordId] = useState<string | null>(null);
  const busy = useRef(false);

  const move = async (record: CollectionRecord, fieldId: string, value: string | null) => {
    if (movingRecordId !== null) return;
    setMovingRecordId(record.id);
    try {
      await moveRecordToGroup(options.target, record, fieldId, value);
    } catch (error) {
      options.onMoveFailed(error);
    } finally {
      await options.reloadRecords();
      setMovingRecordId(null);
    }
  };

  const createWith = async (fieldId: string, value: CollectionCellValue | null) => {
    if (value === null) {
      options.createPlain();
      return;
    }
    if (options.creating || busy.current) return;
    busy.current = true;
    options.setCreating(true);
    try {
      await createRecordWithCell(options.target, fieldId, value);
    } catch (error) {
      options.onCreateFailed(error);
    } finally {
      await options.reloadRecords();
      busy.current = false;
      options.setCreating(false);
    }
  };

  return { creating: options.creating, createPlain: options.createPlain, movingRecordId, move, createWith };
}

export type LayoutFlows = ReturnType<typeof useLayoutFlows>;
