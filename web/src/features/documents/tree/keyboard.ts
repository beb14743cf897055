/* The tree's keyboard map: which command a key press on a focused row asks for. */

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
