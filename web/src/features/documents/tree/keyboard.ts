import type { DocumentMetadata } from "@vindra/contract";
import { reorderStep, type Position, type TreeRow } from "@vindra/contract/hierarchy";

/* The tree's keyboard: which command a key press on a focused row asks for, and what each command does. */

export type TreeKeyCommand =
  | "duplicate"
  | "cut"
  | "paste"
  | "copy-link"
  | "remove"
  | "move-up"
  | "move-down"
  | "move-dialog"
  | "create-page"
  | "create-board"
  | "next"
  | "previous"
  | "first"
  | "last"
  | "expand-or-child"
  | "collapse-or-parent"
  | "open"
  | "toggle"
  | "actions-menu"
  | "rename"
  | "cancel-cut"
  | "expand-siblings"
  | "focus-search";

export interface KeyPress {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
}

/** The command of a key press, or null when the tree leaves it alone (then it may feed the type-ahead). */
export function treeKeyCommand(press: KeyPress): TreeKeyCommand | null {
  const { ctrlKey, metaKey, altKey, shiftKey } = press;
  const key = press.key.length === 1 ? press.key.toLowerCase() : press.key;
  if (ctrlKey || metaKey) {
    if (shiftKey || altKey) return null;
    switch (key) {
      case "d":
        return "duplicate";
      case "x":
        return "cut";
      case "v":
        return "paste";
      case "c":
        return "copy-link";
      case "Backspace":
        return "remove";
      default:
        return null;
    }
  }
  if (altKey) {
    if (key === "ArrowUp" && !shiftKey) return "move-up";
    if (key === "ArrowDown" && !shiftKey) return "move-down";
    if (key === "m" && !shiftKey) return "move-dialog";
    if (key === "n") return shiftKey ? "create-board" : "create-page";
    return null;
  }
  switch (key) {
    case "ArrowDown":
      return "next";
    case "ArrowUp":
      return "previous";
    case "Home":
      return "first";
    case "End":
      return "last";
    case "ArrowRight":
      return "expand-or-child";
    case "ArrowLeft":
      return "collapse-or-parent";
    case "Enter":
      return "open";
    case " ":
      return "toggle";
    case "ContextMenu":
      return "actions-menu";
    case "F10":
      return shiftKey ? "actions-menu" : null;
    case "F2":
      return shiftKey ? null : "rename";
    case "Delete":
      return shiftKey ? null : "remove";
    case "Escape":
      return shiftKey ? null : "cancel-cut";
    case "*":
      return "expand-siblings";
    case "/":
      return shiftKey ? null : "focus-search";
    default:
      return null;
  }
}

/** What the tree offers the key commands; every change goes through it. */
export interface TreeKeyOps {
  /** The visible rows in display order. */
  readonly rows: readonly TreeRow<DocumentMetadata>[];
  readonly documents: readonly DocumentMetadata[];
  readonly canEdit: boolean;
  readonly searching: boolean;
  /** A document is marked for moving. */
  readonly cutPending: boolean;
  duplicate(id: string): void;
  startCut(id: string): void;
  paste(id: string): void;
  cancelCut(): void;
  /** Copies the row's link; false when the tree has no way to. */
  copyLink(id: string): boolean;
  remove(id: string): void;
  move(id: string, parentId: string | null, position: Position): void;
  openMoveDialog(id: string): void;
  create(id: string, kind: "page" | "board"): void;
  focusRow(id: string): void;
  expand(ids: readonly string[]): void;
  toggle(id: string): void;
  open(id: string): void;
  openActionsMenu(id: string): void;
  startRename(id: string, title: string): void;
  /** Moves the focus to the search field; false when there is none. */
  focusSearch(): boolean;
}

/** Carries out a command on the row at `at`; false when the key is left to the page. */
export function runTreeKey(command: TreeKeyCommand, at: number, ops: TreeKeyOps): boolean {
  const { rows, searching } = ops;
  const row = rows[at];
  if (!row) return false;
  const { id } = row;
  const editable = ops.canEdit && row.document.permission !== "view";
  switch (command) {
    case "duplicate":
      if (editable && row.document.kind !== "collection") ops.duplicate(id);
      return true;
    case "cut":
      ops.startCut(id);
      return true;
    case "paste":
      if (!ops.cutPending) return false;
      ops.paste(id);
      return true;
    case "copy-link":
      return ops.copyLink(id);
    case "remove":
      ops.remove(id);
      return true;
    case "move-up":
    case "move-down": {
      if (!editable || searching) return true;
      const step = reorderStep(ops.documents, id, command === "move-up" ? "up" : "down");
      if (step) {
        ops.move(id, step.parentId, step.position);
        ops.focusRow(id);
      }
      return true;
    }
    case "move-dialog":
      if (editable) ops.openMoveDialog(id);
      return true;
    case "create-page":
    case "create-board":
      ops.create(id, command === "create-page" ? "page" : "board");
      return true;
    case "next":
    case "previous":
    case "first":
    case "last": {
      const target =
        command === "next" ? rows[at + 1] : command === "previous" ? rows[at - 1] : command === "first" ? rows[0] : rows.at(-1);
      if (target) ops.focusRow(target.id);
      return true;
    }
    case "expand-or-child":
      if (row.hasChildren) {
        if (!row.expanded) ops.expand([id]);
        else if (rows[at + 1]?.parentId === id) ops.focusRow(rows[at + 1]!.id);
      }
      return true;
    case "collapse-or-parent":
      if (row.hasChildren && row.expanded && !searching) ops.toggle(id);
      else if (row.parentId !== null) ops.focusRow(row.parentId);
      return true;
    case "open":
      ops.open(id);
      return true;
    case "toggle":
      if (row.hasChildren && !searching) ops.toggle(id);
      return true;
    case "actions-menu":
      if (ops.canEdit) ops.openActionsMenu(id);
      return true;
    case "rename":
      if (editable) ops.startRename(id, row.document.title);
      return true;
    case "cancel-cut":
      if (!ops.cutPending) return false;
      ops.cancelCut();
      return true;
    case "expand-siblings":
      if (!searching) {
        ops.expand(
          rows
            .filter((sibling) => sibling.parentId === row.parentId && sibling.section === row.section && sibling.hasChildren)
            .map((sibling) => sibling.id),
        );
      }
      return true;
    case "focus-search":
      return ops.focusSearch();
  }
}

const TYPE_AHEAD_MS = 500;

/** The characters typed on the tree within half a second of each other. */
export class TypeAheadBuffer {
  private buffer = "";
  private timer: number | undefined;

  /** Adds a key's character; returns the buffer, or null when the key types no character. */
  add(press: KeyPress & { readonly isComposing: boolean }): string | null {
    if (press.ctrlKey || press.metaKey || press.altKey || press.isComposing || Array.from(press.key).length !== 1) return null;
    window.clearTimeout(this.timer);
    this.buffer += press.key.toLowerCase();
    this.timer = window.setTimeout(() => {
      this.buffer = "";
    }, TYPE_AHEAD_MS);
    return this.buffer;
  }

  dispose(): void {
    window.clearTimeout(this.timer);
  }
}
