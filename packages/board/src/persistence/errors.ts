export type BoardPersistenceErrorCode =
  | "BOARD_DOCUMENT_KEY_INVALID"
  | "BOARD_DOCUMENT_MISMATCH"
  | "BOARD_CODEC_UNSUPPORTED"
  | "BOARD_FORMAT_VERSION_UNSUPPORTED"
  | "BOARD_JSON_INVALID"
  | "BOARD_SNAPSHOT_INVALID"
  | "BOARD_SNAPSHOT_FORMAT_UNSUPPORTED"
  | "BOARD_SNAPSHOT_STALE"
  | "BOARD_OPS_INVALID"
  | "BOARD_OPS_FORMAT_UNSUPPORTED"
  | "BOARD_OP_INVALID"
  | "BOARD_OP_TYPE_UNSUPPORTED"
  | "BOARD_ELEMENT_INVALID"
  | "BOARD_EDGE_INVALID"
  | "BOARD_ELEMENT_PATCH_INVALID"
  | "BOARD_EDGE_PATCH_INVALID"
  | "BOARD_GROUP_INVALID"
  | "BOARD_VALUE_INVALID"
  | "BOARD_SEQ_CONFLICT"
  | "BOARD_SEQ_MISMATCH"
  | "BOARD_GENERATION_CHANGED"
  | "BOARD_STORAGE_FAILED"
  | "BOARD_CONTENT_UNSUPPORTED"
  | "BOARD_UNAUTHENTICATED"
  | "BOARD_FORBIDDEN"
  | "BOARD_CONTENT_TOO_LARGE";

/** A board document that cannot be read, stored or loaded; the message is shown as it is. */
export class BoardPersistenceError extends Error {
  override readonly name = "BoardPersistenceError";
  readonly code: BoardPersistenceErrorCode;

  constructor(code: BoardPersistenceErrorCode, message: string) {
    super(message);
    this.code = code;
  }
}

export function fail(code: BoardPersistenceErrorCode, message: string): never {
  throw new BoardPersistenceError(code, message);
}
