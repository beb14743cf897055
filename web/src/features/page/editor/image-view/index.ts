import { ResizableNodeView, type Editor, type NodeViewRendererProps } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { NodeSelection } from "@tiptap/pm/state";
import type { Decoration, DecorationSource, NodeView, ViewMutationRecord } from "@tiptap/pm/view";
import { IMAGE_ALIGNS, PageImage, readImageAlign, safeImageSrc, type ImageAlign } from "../../model";
import { loadAssetObjectUrl, translate } from "../../outside";
import { UI_EVENT } from "../meta";
import { whenNearView } from "../near-view";
import { chromeButton } from "../node-view";
import { ALIGN_BAR_HIDE_MS, ERROR_PICTURE, IMAGE_MIN_SIZE, LOADING_PICTURE, placeAlignBar } from "./rules";

/*
 * The page image as it is shown: resizable from its sides with the aspect kept, an uploaded asset fetched with
 * the session and shown from its object URL, an address shown as it is, and a bar that aligns it. A failed
 * load keeps the node and shows the error picture.
 */

const ALIGN_LABELS: Record<ImageAlign, string> = { left: "Esquerda", center: "Centro", right: "Direita" };
const JUSTIFY: Record<ImageAlign, string> = { left: "flex-start", center: "center", right: "flex-end" };

const dimension = (value: unknown): number | null => {
  const number = typeof value === "number" ? value : typeof value === "string" && /^\d{1,5}$/.test(value) ? Number(value) : NaN;
  return Number.isFinite(number) && number > 0 ? number : null;
};
const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

/** The bar that aligns a selected or hovered image, placed over the page. */
class AlignBar {
  readonly element = document.createElement("div");
  private readonly buttons = new Map<ImageAlign, HTMLButtonElement>();

  constructor(choose: (align: ImageAlign) => void) {
    this.element.className = "vd-image-align-bar";
    this.element.setAttribute("role", "toolbar");
    this.element.setAttribute("aria-label", translate("Alinhamento da imagem"));
    this.element.hidden = true;
    for (const align of IMAGE_ALIGNS) {
      const label = translate(ALIGN_LABELS[align]);
      const button = chromeButton(label, "vd-image-align-button", () => choose(align));
      button.textContent = label;
      button.title = translate("Alinhar à {{value1}}", { value1: label.toLocaleLowerCase() });
      button.dataset.align = align;
      this.buttons.set(align, button);
      this.element.append(button);
    }
  }

  show(anchor: HTMLElement, current: ImageAlign): void {
    for (const [align, button] of this.buttons) button.setAttribute("aria-pressed", String(align === current));
    if (!this.element.isConnected) document.body.append(this.element);
    this.element.hidden = false;
    const bar = this.element.getBoundingClientRect();
    const place = placeAlignBar(anchor.getBoundingClientRect(), bar, { width: window.innerWidth });
    this.element.style.left = `${place.left}px`;
    this.element.style.top = `${place.top}px`;
  }

  hide(): void {
    this.element.hidden = true;
  }

  destroy(): void {
    this.element.remove();
  }
}

class PageImageView implements NodeView {
  private readonly image = document.createElement("img");
  private readonly resizable: ResizableNodeView;
  private readonly bar: AlignBar;
  private node: PMNode;
  private readonly editor: Editor;
  private readonly getPos: NodeViewRendererProps["getPos"];
  /** The asset the latest load is for; an older load that ends later changes nothing. */
  private loading: { asset: string; serial: number } | null = null;
  private serial = 0;
  /** Stops waiting for the image to come near the view before its asset is fetched. */
  private stopWaiting: (() => void) | null = null;
  private hovered = false;
  private hideTimer: number | undefined;

  constructor(
    props: NodeViewRendererProps,
    private readonly workspaceId: string | null,
  ) {
    this.node = props.node;
    this.editor = props.editor;
    this.getPos = props.getPos;
    this.image.className = "vd-image";
    this.image.loading = "lazy";
    this.image.decoding = "async";
    this.image.draggable = false;
    this.resizable = new ResizableNodeView({
      element: this.image,
      editor: this.editor,
      node: this.node,
      getPos: () => {
        const pos = this.getPos();
        return typeof pos === "number" ? pos : undefined;
      },
      onResize: (width, height) => {
        this.image.style.width = `${width}px`;
        this.image.style.height = `${height}px`;
      },
      onCommit: (width, height) => this.commitSize(width, height),
      onUpdate: () => true,
      options: {
        directions: ["left", "right"],
        min: IMAGE_MIN_SIZE,
        preserveAspectRatio: true,
        className: {
          container: "vd-image-frame",
          wrapper: "vd-image-wrapper",
          handle: "vd-image-handle",
          resizing: "is-resizing",
        },
      },
    });
    this.bar = new AlignBar((align) => this.align(align));
    // Hidden until the first load ends, and out of the pointer's way meanwhile.
    this.dom.style.visibility = "hidden";
    this.dom.style.pointerEvents = "none";
    const reveal = () => {
      this.dom.style.visibility = "";
      this.dom.style.pointerEvents = "";
    };
    this.image.addEventListener("load", reveal, { once: true });
    this.image.addEventListener("error", reveal, { once: true });
    for (const element of [this.dom, this.bar.element]) {
      element.addEventListener("pointerenter", this.enter);
      element.addEventListener("pointerleave", this.leave);
    }
    window.addEventListener("scroll", this.hideNow, true);
    window.addEventListener("resize", this.hideNow);
    this.editor.on("selectionUpdate", this.refreshBar);
    this.render();
  }

  get dom(): HTMLElement {
    return this.resizable.dom;
  }

  private position(): number | null {
    const pos = this.getPos();
    return typeof pos === "number" ? pos : null;
  }

  private commitSize(width: number, height: number): void {
    const pos = this.position();
    if (pos === null || !this.editor.isEditable) return;
    const tr = this.editor.state.tr
      .setNodeAttribute(pos, "width", Math.round(width))
      .setNodeAttribute(pos, "height", Math.round(height));
    this.editor.view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, pos)).setMeta(UI_EVENT, "node-view"));
  }

  private align(align: ImageAlign): void {
    const pos = this.position();
    if (pos === null || !this.editor.isEditable) return;
    const tr = this.editor.state.tr.setNodeAttribute(pos, "align", align);
    this.editor.view.dispatch(tr.setSelection(NodeSelection.create(tr.doc, pos)).setMeta(UI_EVENT, "node-view"));
  }

  private selected(): boolean {
    const { selection } = this.editor.state;
    return selection instanceof NodeSelection && selection.from === this.position();
  }

  private readonly refreshBar = () => {
    if (this.editor.isEditable && (this.hovered || this.selected()) && this.dom.isConnected) {
      window.clearTimeout(this.hideTimer);
      this.bar.show(this.image, readImageAlign(this.node.attrs.align));
    } else if (!this.hovered && !this.bar.element.hidden) this.hideLater();
  };

  private readonly enter = () => {
    this.hovered = true;
    window.clearTimeout(this.hideTimer);
    this.refreshBar();
  };

  private readonly leave = (event: PointerEvent) => {
    const into = event.relatedTarget;
    if (into instanceof Node && (this.dom.contains(into) || this.bar.element.contains(into))) return;
    this.hovered = false;
    this.hideLater();
  };

  private hideLater(): void {
    window.clearTimeout(this.hideTimer);
    this.hideTimer = window.setTimeout(() => {
      if (!this.hovered && !this.selected()) this.bar.hide();
    }, ALIGN_BAR_HIDE_MS);
  }

  private readonly hideNow = () => {
    window.clearTimeout(this.hideTimer);
    this.bar.hide();
  };

  private showPicture(picture: string, state: "loading" | "error" | "ready"): void {
    this.image.src = picture;
    this.image.classList.toggle("is-loading", state === "loading");
    this.image.classList.toggle("is-error", state === "error");
    this.image.dataset.load = state;
    if (state === "error") {
      this.image.setAttribute("data-asset-error", "true");
      if (this.image.alt === "") this.image.alt = translate("Imagem indisponível");
    } else this.image.removeAttribute("data-asset-error");
  }

  private render(): void {
    const { assetId, src, alt, title } = this.node.attrs;
    this.image.alt = text(alt) ?? "";
    if (text(title) === null) this.image.removeAttribute("title");
    else this.image.title = title as string;
    const width = dimension(this.node.attrs.width);
    const height = dimension(this.node.attrs.height);
    this.image.style.width = width === null ? "" : `${width}px`;
    this.image.style.height = width !== null && height !== null ? `${height}px` : "";
    this.dom.style.justifyContent = JUSTIFY[readImageAlign(this.node.attrs.align)];
    const asset = text(assetId);
    if (asset === null) {
      this.stopWaiting?.();
      this.loading = null;
      this.serial += 1;
      this.showPicture(safeImageSrc(src) ?? ERROR_PICTURE, safeImageSrc(src) === null ? "error" : "ready");
      return;
    }
    if (this.loading?.asset === asset && this.image.dataset.load !== "error") return;
    const serial = ++this.serial;
    this.loading = { asset, serial };
    this.showPicture(LOADING_PICTURE, "loading");
    const workspaceId = this.workspaceId;
    if (workspaceId === null) return;
    const latest = () => this.loading?.serial === serial;
    this.stopWaiting?.();
    // Fetched once the image nears the view: a long page does not download every picture it holds as it opens.
    this.stopWaiting = whenNearView(this.dom, () => {
      this.stopWaiting = null;
      loadAssetObjectUrl(workspaceId, asset).then(
        (url) => {
          if (latest()) this.showPicture(url, "ready");
        },
        () => {
          if (latest()) this.showPicture(ERROR_PICTURE, "error");
        },
      );
    });
  }

  update(node: PMNode, decorations: readonly Decoration[], inner: DecorationSource): boolean {
    if (node.type !== this.node.type) return false;
    const previous = this.node;
    this.node = node;
    this.resizable.update(node, decorations, inner);
    if (!previous.sameMarkup(node)) this.render();
    this.refreshBar();
    return true;
  }

  selectNode(): void {
    this.dom.classList.add("ProseMirror-selectednode");
    this.refreshBar();
  }

  deselectNode(): void {
    this.dom.classList.remove("ProseMirror-selectednode");
    this.refreshBar();
  }

  stopEvent(event: Event): boolean {
    return event.target instanceof Node && this.bar.element.contains(event.target);
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    return mutation.type !== "selection";
  }

  destroy(): void {
    this.stopWaiting?.();
    this.loading = null;
    window.clearTimeout(this.hideTimer);
    window.removeEventListener("scroll", this.hideNow, true);
    window.removeEventListener("resize", this.hideNow);
    this.editor.off("selectionUpdate", this.refreshBar);
    this.bar.destroy();
    this.resizable.destroy();
  }
}

export const PageImageWithAssets = PageImage.extend({
  addNodeView() {
    return (props) => new PageImageView(props, this.options.workspaceId);
  },
});
