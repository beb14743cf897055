export type BoardParseErrorCode = "BOARD_INVALID_SCENE" | "BOARD_MIGRATION_FAILED" | "BOARD_INVALID_PROPS";

/** A stored, imported or pasted board that cannot be read; the message is shown to the user as is. */
export class BoardParseError extends Error {
  override readonly name = "BoardParseError";
  readonly code: BoardParseErrorCode;

  constructor(message: string, code: BoardParseErrorCode = "BOARD_INVALID_SCENE") {
    super(message);
    this.code = code;
  }
}

/** An element type that cannot be registered or created. */
export class BoardElementRegistryError extends Error {
  override readonly name = "BoardElementRegistryError";
  readonly code = "BOARD_ELEMENT_TYPE_INVALID";
}

/** A type id quoted as the messages show it. */
export const quoted = (text: string | number): string => `"${text}"`;
