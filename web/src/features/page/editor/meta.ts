import type { Transaction } from "@tiptap/pm/state";

/* Transaction metas the page's modules read. */

/** Set on every transaction a control of the page starts, so saving counts it as the user's. */
export const UI_EVENT = "uiEvent";
/** The editor is ready: dispatched once, one tick after it was created. */
export const INITIALIZED = "vindra:initialized";
/** Content that came from the service: neither undoable nor a change to save. */
export const SERVER_CONTENT = "vindra:server-content";
/** Nothing in the tree changed, but the page has something new to save (an id handed out in a link). */
export const MARK_DIRTY = "vindra:mark-dirty";

/** Whether a transaction is the user's doing: focus in the editor, or a control, a paste or a drop. */
export function isUserTransaction(transaction: Transaction, focused: boolean): boolean {
  if (transaction.getMeta(SERVER_CONTENT)) return false;
  return focused || transaction.getMeta(UI_EVENT) !== undefined || transaction.getMeta("paste") === true;
}
