// The wire contract is the web client's own: the service checks every input with the same schemas.
export * from "../../../web/src/api/contract/account.js";
export * from "../../../web/src/api/contract/comments.js";
export * from "../../../web/src/api/contract/common.js";
export * from "../../../web/src/api/contract/documents.js";
export * from "../../../web/src/api/contract/enums.js";
export * from "../../../web/src/api/contract/limits.js";
export * from "../../../web/src/api/contract/workspaces.js";
export * from "../../../web/src/api/content/page.js";
export * from "../../../web/src/api/content/board.js";
export * from "../../../web/src/api/contract/mentions.js";
export * from "../../../web/src/api/contract/errors.js";
export * from "../../../web/src/api/contract/sharing.js";
