/* What bounds a library, and the one error every library check throws. */

export const LIBRARY_LIMITS = Object.freeze({
  /** UTF-8 bytes of a manifest's text. */
  manifestBytes: 1_048_576,
  items: 100,
  /** Elements plus connectors in one fragment. */
  fragmentEntries: 50,
  itemTitle: 120,
  tags: 20,
  tagLength: 40,
  idLength: 120,
  previewPath: 200,
  catalogEntries: 1000,
  /** Bytes of the JSON text of a registered-type item's initial data. */
  registeredDataBytes: 16_384,
});

export type BoardLibraryErrorCode = "BOARD_LIBRARY_INVALID" | "BOARD_LIBRARY_LIMIT" | "BOARD_CATALOG_INVALID";

/** A library, item or catalogue that breaks a rule; the message is shown to the user as it is. */
export class BoardLibraryError extends Error {
  override readonly name = "BoardLibraryError";
  readonly code: BoardLibraryErrorCode;

  constructor(message: string, code: BoardLibraryErrorCode = "BOARD_LIBRARY_INVALID") {
    super(message);
    this.code = code;
  }
}

export const isBoardLibraryError = (error: unknown): error is BoardLibraryError => error instanceof BoardLibraryError;

export function fail(message: string, code?: BoardLibraryErrorCode): never {
  throw new BoardLibraryError(message, code);
}

export const limit = (message: string): never => fail(message, "BOARD_LIBRARY_LIMIT");

/** UTF-8 length of a text. */
export const utf8Bytes = (text: string): number => new TextEncoder().encode(text).length;
