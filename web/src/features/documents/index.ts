import { lazyRouteComponent } from "@tanstack/react-router";

/* The document route (title, read-only rule, the screen of each kind) and the workspace's document tree. */
export const DocumentPage = /* @__PURE__ */ lazyRouteComponent(() => import("./document-page"), "DocumentPage");

export { preloadDocumentScreen } from "./screens/code";
export { isReadOnly } from "./read-only";
export { DocumentIcon } from "./kind";
export { DocumentActionsMenu, type DocumentActions } from "./tree/document-actions-menu";
export { DocumentTree, type NoticeTone } from "./tree/document-tree";
