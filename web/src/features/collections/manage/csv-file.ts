import { apiErrorMessage, COLLECTION_LIMITS, isApiRequestError } from "../outside";

/* The CSV import's file rules: the size limit checked before anything is read, and the latest choice winning. */

export const CSV_BYTES_MAX = COLLECTION_LIMITS.csvBytes;
export const CSV_ROWS_MAX = COLLECTION_LIMITS.importRows;

/**
 * The refusal of a file too large to import, with its values, or null when its size is accepted; sizes are
 * written by `formatBytes` (the locale's "512 B", "1,5 KB", "2 MB").
 */
export function csvSizeRefusal(
  bytes: number,
  formatBytes: (size: number) => string,
): { text: string; values: Record<string, string> } | null {
  if (bytes <= CSV_BYTES_MAX) return null;
  return {
    text: "O arquivo tem {{value1}}. O limite é {{value2}}.",
    values: { value1: formatBytes(bytes), value2: formatBytes(CSV_BYTES_MAX) },
  };
}

/**
 * Reads chosen files so that only the latest choice answers: a read still running when another file is
 * chosen (or the choice is cleared) resolves to null.
 */
export class LatestFileReader {
  private generation = 0;

  async read(file: Blob): Promise<{ text: string } | { failed: true } | null> {
    const mine = ++this.generation;
    let outcome: { text: string } | { failed: true };
    try {
      outcome = { text: await file.text() };
    } catch {
      outcome = { failed: true };
    }
    return mine === this.generation ? outcome : null;
  }

  /** Drops whatever read is running. */
  cancel(): void {
    this.generation += 1;
  }
}

/**
 * Why an import failed. A file refused as invalid is named by the service's own sentence (which column has no
 * field, which header is missing): the catalogue's general sentence for invalid input would hide what to mend.
 */
export function csvImportFailure(failure: unknown, fallback: string): string {
  if (isApiRequestError(failure) && failure.code === "INVALID_INPUT" && failure.message.trim() !== "") return failure.message;
  return apiErrorMessage(failure, fallback);
}
