export const CONTENT_ENGINES = {
  page: "vindra.page.html",
  board: "vindra.board.scene",
  collection: "vindra.collection.records",
} as const;
export type ContentEngine = (typeof CONTENT_ENGINES)[keyof typeof CONTENT_ENGINES];
export const CONTENT_ENGINE_VALUES = [CONTENT_ENGINES.page, CONTENT_ENGINES.board, CONTENT_ENGINES.collection] as const;

export const CONTENT_FORMAT_VERSION = 1;
export const PAGE_CONTENT_FORMAT = "vindra.page.html";
export const PAGE_CONTENT_FORMAT_VERSION = 1;

export const PAGE_CONTENT_LIMITS = {
  htmlBytes: 10_485_760,
  jsonBytes: 10_485_760,
  requestBytes: 20_971_520,
} as const;

/** Limits of board content. */
export const CONTENT_LIMITS = {
  snapshotBytes: 10_485_760,
  opsBytes: 4_194_304,
  opsPerBatch: 500,
  pageSizeDefault: 20,
  pageSizeMax: 500,
  responseBytes: 4_194_304,
} as const;

/**
 * What a board scene may hold where it enters a board (an import, a paste, a drop, a peer's operation, a
 * stored scene). Numbers are board units, one screen pixel at zoom 1; browsers lay out no further than about
 * 33 million pixels, and a board needs nothing near it.
 */
export const BOARD_SCENE_LIMITS = {
  /** |x| and |y| of an element, and of a connector's bend points. */
  coordinate: 1_000_000,
  /** An element's width and height, and how far a stroke's points reach from its corner. */
  size: 1_000_000,
  /** |rotation|. */
  rotation: 360,
  elements: 20_000,
  edges: 20_000,
  /** Levels of arrays and objects in a card's or an outside element's data. */
  dataDepth: 32,
} as const;

export const BOARD_CONTENT_CODEC = "json-v1";
export const BOARD_SNAPSHOT_FORMAT = "vindra.board.snapshot";
export const BOARD_OPS_FORMAT = "vindra.board.ops";
export const BOARD_SNAPSHOT_MEDIA_TYPE = "application/vnd.vindra.board.snapshot+json";
export const BOARD_OPS_MEDIA_TYPE = "application/vnd.vindra.board.ops+json";

export const COLLABORATION_PATH = "/collaboration";
/**
 * The version of the real-time channel's frames, named in every hello. A change of what a frame means or holds
 * takes the next number; the service refuses a hello of another version instead of misreading its frames.
 */
export const COLLABORATION_PROTOCOL_VERSION = 1;

export const DOCUMENT_COMMENT_MAX_DEPTH = 5;
export const DOCUMENT_COMMENT_MENTION_MAX = 20;
export const DOCUMENT_BODY_MENTION_MAX = 20;
export const BOARD_PRIVATE_LIBRARY_LIMIT = 10;

export const COMMENT_BODY_LIMITS = { min: 1, max: 4_000 } as const;
export const DOCUMENT_TITLE_MAX = 200;
export const DOCUMENT_ICON_MAX = 16;
export const WORKSPACE_NAME_LIMITS = { min: 1, max: 120 } as const;
export const INVITE_TOKEN_LIMITS = { min: 16, max: 256 } as const;
export const FEEDBACK_LIMITS = { messageMax: 4_000, pathMax: 512 } as const;

/** General rules of the service that screens state to the user. */
export const INVITE_VALID_DAYS = 7;
export const TRASH_PURGE_DAYS = 30;
