/*
 * Which row has the focus and which row the tree keeps in view across renders: the one the keyboard moved to
 * (it may move again when its document moves), or the document opened. Scrolling by hand lets it go.
 */

type Block = "nearest" | "center";

export const rowElement = (root: HTMLElement | null, id: string) =>
  root?.querySelector<HTMLElement>(`[role=treeitem][data-row-id="${CSS.escape(id)}"]`) ?? null;

export class RowFocus {
  private kept: { id: string; block: Block } | null = null;
  private request: string | null = null;

  constructor(
    private readonly root: () => HTMLElement | null,
    private readonly activate: (id: string) => void,
  ) {}

  /**
   * At once when the row is in the page; else on the next frame, when the active row is drawn wherever it
   * lies (it may also only appear after an expansion or a move). Keys typed meanwhile act on the active row.
   */
  focus(id: string): void {
    this.focused(id);
    rowElement(this.root(), id)?.focus({ preventScroll: true });
    requestAnimationFrame(() => {
      const item = rowElement(this.root(), id);
      if (!item || this.request !== id) return;
      if (document.activeElement !== item) item.focus({ preventScroll: true });
      item.scrollIntoView({ block: "nearest" });
    });
  }

  /** The row took the focus itself. */
  focused(id: string): void {
    this.activate(id);
    this.request = id;
    this.kept = { id, block: "nearest" };
  }

  /** The opened document's row shows in the middle of the view, now when it is drawn, else once it is. */
  reveal(id: string): void {
    this.kept = { id, block: "center" };
    rowElement(this.root(), id)?.scrollIntoView({ block: "center" });
  }

  /** After every drawing: the kept row into view, then only as far as needed. */
  keepInView(): void {
    const kept = this.kept;
    const item = kept && rowElement(this.root(), kept.id);
    if (!kept || !item) return;
    item.scrollIntoView({ block: kept.block });
    kept.block = "nearest";
  }

  letGo(): void {
    this.kept = null;
  }
}
