import { mergeAttributes } from "@tiptap/core";
import { Image, type ImageOptions } from "@tiptap/extension-image";
import { safeImageSrc } from "../safe";

export const IMAGE_ALIGNS = ["left", "center", "right"] as const;
export type ImageAlign = (typeof IMAGE_ALIGNS)[number];

export const readImageAlign = (value: unknown): ImageAlign =>
  (IMAGE_ALIGNS as readonly unknown[]).includes(value) ? (value as ImageAlign) : "left";

const text = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);
const dimension = (value: unknown): string | number | null =>
  typeof value === "number" && Number.isFinite(value) && value > 0
    ? value
    : typeof value === "string" && /^\d{1,5}$/.test(value)
      ? value
      : null;

export interface PageImageOptions {
  /** The workspace whose assets the image loads; read by the node view. */
  workspaceId: string | null;
}

/**
 * A block image: an uploaded asset (`assetId`, no `src`) or an http(s) or data address of a picture. The
 * Markdown form ![alt](address "title") typed at the end of a line inserts one.
 */
export const PageImage = Image.extend<ImageOptions & PageImageOptions>({
  addOptions() {
    return { ...this.parent!(), inline: false, allowBase64: true, workspaceId: null };
  },

  draggable: true,

  addAttributes() {
    return {
      src: { default: null, parseHTML: (element: HTMLElement) => safeImageSrc(element.getAttribute("src")), rendered: false },
      assetId: {
        default: null,
        parseHTML: (element: HTMLElement) => element.getAttribute("data-asset-id") || null,
        rendered: false,
      },
      alt: { default: null, rendered: false },
      title: { default: null, rendered: false },
      width: { default: null, rendered: false },
      height: { default: null, rendered: false },
      align: {
        default: "left",
        parseHTML: (element: HTMLElement) => readImageAlign(element.getAttribute("data-align")),
        rendered: false,
      },
    };
  },

  parseHTML() {
    return [{ tag: "img[data-asset-id]", priority: 60 }, { tag: "img[src]" }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const { src, assetId, alt, title, width, height } = node.attrs;
    const align = readImageAlign(node.attrs.align);
    const attributes: Record<string, string | number> = { class: "vd-image" };
    const asset = text(assetId);
    if (asset !== null) attributes["data-asset-id"] = asset;
    else {
      const safe = safeImageSrc(src);
      if (safe !== null) attributes.src = safe;
    }
    if (text(alt) !== null) attributes.alt = alt as string;
    if (text(title) !== null) attributes.title = title as string;
    const w = dimension(width);
    const h = dimension(height);
    if (w !== null) attributes.width = w;
    if (h !== null) attributes.height = h;
    if (align !== "left") attributes["data-align"] = align;
    return ["img", mergeAttributes(HTMLAttributes, attributes)];
  },
});
