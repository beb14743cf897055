import { createRecord, updateRecord, type CollectionCellValue, type CollectionRecord } from "../outside";

/*
 * The writes behind the kanban and the calendar, the same on every surface: a move writes the group cell from
 * the revision the card showed; a creation in a column or on a day creates the record, then writes its cell
 * from revision 0. Each is its own user action under its own idempotency key; the host reloads the records.
 */

export interface LayoutWriteTarget {
  workspaceId: string;
  collectionId: string;
  schemaVersion: number;
}

export async function moveRecordToGroup(
  target: LayoutWriteTarget,
  record: CollectionRecord,
  fieldId: string,
  value: string | null,
): Promise<CollectionRecord> {
  return updateRecord(target.workspaceId, target.collectionId, record.id, {
    generation: record.generation,
    schemaVersion: target.schemaVersion,
    cells: [{ fieldId, value, expectedRevision: record.properties[fieldId]?.revision ?? 0 }],
  });
}

export async function createRecordWithCell(
  target: LayoutWriteTarget,
  fieldId: string,
  value: CollectionCellValue,
): Promise<CollectionRecord> {
  const record = await createRecord(target.workspaceId, target.collectionId);
  return updateRecord(target.workspaceId, target.collectionId, record.id, {
    generation: record.generation,
    schemaVersion: target.schemaVersion,
    cells: [{ fieldId, value, expectedRevision: 0 }],
  });
}
