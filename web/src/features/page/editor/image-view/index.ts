import type { Node as PMNode } from "@tiptap/pm/model";
import type { NodeView } from "@tiptap/pm/view";
import { PageImage, readImageAlign, safeImageSrc } from "../../model";
import { isMediaError, loadAssetObjectUrl, translate } from "../../outside";

/*
 * The page image as it is shown: an uploaded asset is fetched with the session by the window's loader and
 * shown from its object URL; an address is shown as it is. A failed load keeps the node and says why.
 */

const dimension = (value: unknown): string | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0
    ? String(value)
    : typeof value === "string" && /^\d{1,5}$/.test(value)
      ? value
      : null;

class PageImageView implements NodeView {
  dom: HTMLImageElement;
  private shownAsset: string | null = null;

  constructor(
    private node: PMNode,
    private readonly workspaceId: string | null,
  ) {
    this.dom = document.createElement("img");
    this.dom.className = "vd-image";
    this.dom.draggable = true;
    this.render();
  }

  private setAttribute(name: string, value: string | null): void {
    if (value === null) this.dom.removeAttribute(name);
    else this.dom.setAttribute(name, value);
  }

  private render(): void {
    const { assetId, src, alt, title, width, height } = this.node.attrs;
    const asset = typeof assetId === "string" && assetId !== "" ? assetId : null;
    this.setAttribute("alt", typeof alt === "string" && alt !== "" ? alt : null);
    this.setAttribute("title", typeof title === "string" && title !== "" ? title : null);
    this.setAttribute("width", dimension(width));
    this.setAttribute("height", dimension(height));
    const align = readImageAlign(this.node.attrs.align);
    this.setAttribute("data-align", align === "left" ? null : align);
    this.setAttribute("data-asset-id", asset);
    if (asset === null) {
      this.shownAsset = null;
      this.dom.removeAttribute("data-load");
      this.setAttribute("src", safeImageSrc(src));
      return;
    }
    if (asset === this.shownAsset) return;
    this.shownAsset = asset;
    this.dom.removeAttribute("src");
    this.dom.setAttribute("data-load", "loading");
    if (this.workspaceId === null) return;
    loadAssetObjectUrl(this.workspaceId, asset).then(
      (url) => {
        if (this.shownAsset !== asset) return;
        this.dom.src = url;
        this.dom.setAttribute("data-load", "ready");
      },
      (error: unknown) => {
        if (this.shownAsset !== asset) return;
        this.dom.setAttribute("data-load", "error");
        this.dom.title = translate(isMediaError(error) ? error.message : "Não foi possível carregar a imagem.");
      },
    );
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  destroy(): void {
    this.shownAsset = null;
  }
}

export const PageImageWithAssets = PageImage.extend({
  addNodeView() {
    return ({ node }) => new PageImageView(node, this.options.workspaceId);
  },
});
