import type { NodeViewRendererProps } from "@tiptap/core";
import { TextSelection } from "@tiptap/pm/state";
import { TableOfContents } from "../../model";
import { translate } from "../../outside";
import { ChromeNodeView, chromeButton } from "../node-view";
import { headingPositions, pageIndexKey, type HeadingEntry } from "../page-index";

/** The page's headings as links; refreshed when the headings change. */
class TableOfContentsView extends ChromeNodeView {
  private readonly list = document.createElement("ol");
  private readonly empty = document.createElement("p");
  private shown: readonly HeadingEntry[] | null = null;
  private readonly refresh = () => this.render();

  constructor(props: NodeViewRendererProps) {
    super(props, "nav");
    this.dom.className = "vd-toc";
    this.dom.setAttribute("data-type", "tableOfContents");
    const frame = this.addChrome(document.createElement("div"));
    frame.className = "vd-toc-frame";
    const head = document.createElement("div");
    head.className = "vd-toc-head";
    const title = document.createElement("span");
    title.textContent = translate("Sumário");
    head.append(
      title,
      chromeButton(translate("Remover sumário"), "vd-toc-remove", () => this.deleteNode()),
    );
    this.empty.className = "vd-toc-empty";
    this.empty.textContent = translate("Adicione títulos para navegar pela página.");
    frame.append(head, this.list, this.empty);
    this.dom.append(frame);
    this.editor.on("transaction", this.refresh);
    this.render();
  }

  protected render(): void {
    const headings = pageIndexKey.getState(this.editor.state)?.headings ?? [];
    if (headings === this.shown) return;
    this.shown = headings;
    this.empty.hidden = headings.length > 0;
    this.list.replaceChildren(
      ...headings.map((heading, index) => {
        const item = document.createElement("li");
        item.dataset.level = String(heading.level);
        const link = document.createElement("button");
        link.type = "button";
        link.textContent = heading.text;
        link.addEventListener("mousedown", (event) => event.preventDefault());
        link.addEventListener("click", () => this.goTo(index));
        item.append(link);
        return item;
      }),
    );
  }

  private goTo(index: number): void {
    const pos = headingPositions(this.editor.state.doc)[index];
    if (pos === undefined) return;
    const { state, view } = this.editor;
    view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, pos + 1)).scrollIntoView());
    view.focus();
  }

  override ignoreMutation(): boolean {
    return true;
  }

  override destroy(): void {
    this.editor.off("transaction", this.refresh);
    super.destroy();
  }
}

export const PageTableOfContents = TableOfContents.extend({
  addNodeView() {
    return (props) => new TableOfContentsView(props);
  },
});
