import type { QueryClient } from "@tanstack/react-query";
import {
  cacheEffects,
  sameCellValue,
  translate,
  updateRecord,
  type CollectionCellValue,
  type CollectionField,
  type CollectionRecord,
} from "../outside";

/*
 * The rule every record editor follows: an edit names the revision it started from, the record's generation and
 * the collection's schema version, under a key of its own; the service applies it only while nothing changed
 * in between. A refused write is reported and the surface shows the stored value again; nothing is retried
 * except the one repetition of a write whose answer was lost.
 */

export interface RecordWriteContext {
  readonly client: QueryClient;
  readonly workspaceId: string;
  readonly collectionId: string;
  /** The collection's schema version as last read. */
  readonly schemaVersion: number;
  /** Shows a refused write (its message, else the fallback) and reloads what the surface shows. */
  readonly onFailure: (error: unknown, fallback: string) => void;
}

/**
 * The schema version a surface's record writes name; the service takes a write only at the collection's current
 * one. After the fields change, the detail comes back as one small answer, while a records list keeps its earlier
 * pages on show until each page loaded has been read again: the records' version is the one that lags. So the
 * detail's version, else the first records page's, else 1.
 */
export function recordWriteSchemaVersion(detailVersion: number | undefined, recordsVersion: number | undefined): number {
  return detailVersion ?? recordsVersion ?? 1;
}

async function write(
  context: RecordWriteContext,
  record: CollectionRecord,
  change: Pick<Parameters<typeof updateRecord>[3], "title" | "cells">,
  fallback: string,
): Promise<boolean> {
  const { client, workspaceId, collectionId, schemaVersion } = context;
  try {
    const answer = await updateRecord(workspaceId, collectionId, record.id, {
      generation: record.generation,
      schemaVersion,
      ...change,
    });
    await cacheEffects.recordWritten(client, workspaceId, collectionId, answer);
    return true;
  } catch (error) {
    context.onFailure(error, fallback);
    return false;
  }
}

/**
 * Writes one cell from the revision the editor read. A value equal to the one read is not sent when the cell
 * was written before; a never-written cell is written even when empty, at revision 0.
 */
export function saveRecordCell(
  context: RecordWriteContext,
  record: CollectionRecord,
  field: Pick<CollectionField, "id">,
  value: CollectionCellValue | null,
  expectedRevision: number,
): Promise<boolean> {
  const read = record.properties[field.id];
  if (expectedRevision > 0 && (read?.revision ?? 0) === expectedRevision && sameCellValue(read?.value, value)) {
    return Promise.resolve(true);
  }
  return write(
    context,
    record,
    { cells: [{ fieldId: field.id, value, expectedRevision }] },
    translate("Não foi possível salvar a célula."),
  );
}

/** Writes the title from the title revision the editor read; a title unchanged after trimming is not sent. */
export function saveRecordTitle(
  context: RecordWriteContext,
  record: CollectionRecord,
  title: string,
  expectedRevision: number,
): Promise<boolean> {
  const value = title.trim();
  if (value === record.title.trim()) return Promise.resolve(true);
  return write(context, record, { title: { value, expectedRevision } }, translate("Não foi possível salvar o título."));
}
