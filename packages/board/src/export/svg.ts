// The SVG form of a board: one self-contained document, every text and attribute escaped, colours checked,
// pictures only as embedded data addresses; no script, foreign object, event attribute or outside reference.
import { formatPathNumber, pathToText, type PathCommand } from "../shapes/path.ts";
import type { BoardScene, ImageElement, Rect } from "../scene/types.ts";
import { contentBounds, pictureContent } from "./bounds.ts";
import { drawPicture } from "./draw.ts";
import { BOARD_EXPORT_MESSAGES, BoardExportError } from "./errors.ts";
import type { GroupOptions, Paint, Painter } from "./painter.ts";
import { createPicture, DEFAULT_PADDING, type RenderOptions } from "./picture.ts";
import { estimateTextWidth, type LaidText } from "./text.ts";

export interface SvgImageRequest {
  assetId?: string;
  src: string;
}

/** Turns an image into a data address to embed; nothing when it cannot. */
export type ResolveSvgImage = (image: SvgImageRequest) => Promise<string | null | undefined> | string | null | undefined;

export interface SvgOptions extends RenderOptions {
  resolveImage?: ResolveSvgImage | undefined;
  /** No background rectangle: the picture is laid over another. */
  transparent?: boolean | undefined;
  /** "placeholder": an image that cannot be embedded never fails the export, asset or not; it is counted. */
  missingImages?: "fail" | "placeholder" | undefined;
}

export interface SvgPicture {
  svg: string;
  bounds: Rect;
  /** The image elements drawn as placeholders. */
  placeholders: string[];
}

const EMBEDDABLE = /^data:image\/(?:png|jpeg|gif|webp|avif);base64,[a-z0-9+/=\s]*$/i;
// Tab, line feed, carriage return and the characters from space up, less surrogates and the two non-characters.
const FORBIDDEN = /[^\t\n\r\u0020-\uD7FF\uE000-\uFFFD\u{10000}-\u{10FFFF}]/gu;
const ENTITIES: Readonly<Record<string, string>> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&apos;" };

/** Text for XML: characters XML forbids removed, then & < > " ' escaped. */
export function escapeXml(text: string): string {
  return text.replace(FORBIDDEN, "").replace(/[&<>"']/g, (character) => ENTITIES[character] ?? character);
}

/** Two decimals at most; negative zero and values that are not finite are 0. */
const num = formatPathNumber;

export function isEmbeddableImage(src: string): boolean {
  return EMBEDDABLE.test(src);
}

/** The data address of each image element, or null for a placeholder; fails for an asset that cannot be had. */
async function embeddedImages(
  images: readonly ImageElement[],
  options: SvgOptions,
): Promise<{ slots: Map<string, string | null>; placeholders: string[] }> {
  const asked = new Map<string, Promise<string | null>>();
  const ask = (image: ImageElement): Promise<string | null> => {
    const key = image.assetId ? `asset:${image.assetId}` : `src:${image.src}`;
    let answer = asked.get(key);
    if (!answer) {
      const request: SvgImageRequest = image.assetId ? { assetId: image.assetId, src: image.src } : { src: image.src };
      answer = Promise.resolve()
        .then(() => options.resolveImage?.(request))
        .then(
          (resolved) => (typeof resolved === "string" && isEmbeddableImage(resolved) ? resolved : null),
          () => null,
        );
      asked.set(key, answer);
    }
    return answer;
  };
  const chosen = await Promise.all(
    images.map(async (image) => {
      if (isEmbeddableImage(image.src) && (!image.assetId || !options.resolveImage)) return image.src;
      return options.resolveImage ? ask(image) : null;
    }),
  );
  const slots = new Map<string, string | null>();
  const placeholders: string[] = [];
  images.forEach((image, i) => {
    const data = chosen[i] ?? null;
    if (data === null && image.assetId && options.missingImages !== "placeholder") {
      throw new BoardExportError(BOARD_EXPORT_MESSAGES.imageLoad);
    }
    if (data === null) placeholders.push(image.id);
    slots.set(image.id, data);
  });
  return { slots, placeholders };
}

class SvgPainter implements Painter {
  readonly svg = true;
  readonly measure = (text: string, font: { size: number }) => estimateTextWidth(text, font.size);
  readonly body: string[] = [];
  readonly defs: string[] = [];
  private readonly counters = new Map<string, number>();
  private readonly shadows = new Map<string, string>();

  private id(kind: string): string {
    const next = (this.counters.get(kind) ?? 0) + 1;
    this.counters.set(kind, next);
    return `vd-${kind}-${next}`;
  }

  background(box: Rect, colour: string | null): void {
    this.body.push(
      `<rect x="${num(box.x)}" y="${num(box.y)}" width="${num(box.width)}" height="${num(box.height)}" fill="${colour === null ? "none" : escapeXml(colour)}"/>`,
    );
  }

  path(path: readonly PathCommand[] | string, paint: Paint): void {
    const d = typeof path === "string" ? path : pathToText(path);
    if (!d) return;
    const attributes = [`d="${escapeXml(d)}"`, `fill="${this.fill(paint.fill)}"`];
    if (paint.stroke) {
      attributes.push(`stroke="${escapeXml(paint.stroke)}"`, `stroke-width="${num(paint.width ?? 1)}"`);
      if (paint.dash) attributes.push(`stroke-dasharray="${paint.dash.map(num).join(" ")}"`);
      if (paint.round) attributes.push(`stroke-linecap="round" stroke-linejoin="round"`);
    }
    if (paint.opacity !== undefined) attributes.push(`opacity="${num(Math.min(1, Math.max(0, paint.opacity)))}"`);
    if (paint.curve) attributes.push(`data-curve="${escapeXml(paint.curve)}"`);
    if (paint.shadow) attributes.push(`filter="url(#${this.shadow(paint.shadow)})"`);
    this.body.push(`<path ${attributes.join(" ")}/>`);
  }

  /** A drop shadow filter, one per kind of shadow: the canvas's blur is twice the standard deviation SVG asks for. */
  private shadow(shadow: NonNullable<Paint["shadow"]>): string {
    const key = `${shadow.colour}/${shadow.blur}/${shadow.offsetY}`;
    const made = this.shadows.get(key);
    if (made !== undefined) return made;
    const id = this.id("shadow");
    this.shadows.set(key, id);
    const rgba = /^rgba\(\s*(\d+),\s*(\d+),\s*(\d+),\s*([\d.]+)\s*\)$/.exec(shadow.colour);
    const colour = rgba ? `rgb(${rgba[1]}, ${rgba[2]}, ${rgba[3]})` : shadow.colour;
    const opacity = rgba ? Number(rgba[4]) : 1;
    this.defs.push(
      `<filter id="${id}" x="-50%" y="-50%" width="200%" height="200%"><feDropShadow dx="0" dy="${num(shadow.offsetY)}" stdDeviation="${num(shadow.blur / 2)}" flood-color="${escapeXml(colour)}" flood-opacity="${num(opacity)}"/></filter>`,
    );
    return id;
  }

  private fill(fill: Paint["fill"]): string {
    if (!fill) return "none";
    if (typeof fill === "string") return escapeXml(fill);
    const id = this.id("gradient");
    this.defs.push(
      `<linearGradient id="${id}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${escapeXml(fill.from)}"/><stop offset="1" stop-color="${escapeXml(fill.to)}"/></linearGradient>`,
    );
    return `url(#${id})`;
  }

  text({ box, lines }: LaidText, squeeze?: number): void {
    if (lines.length === 0) return;
    const anchor = box.align === "center" ? "middle" : box.align === "right" ? "end" : "start";
    const spans = lines.map((line) => {
      const narrowed =
        squeeze !== undefined && line.width > squeeze ? ` textLength="${num(squeeze)}" lengthAdjust="spacingAndGlyphs"` : "";
      return `<tspan x="${num(line.x)}" y="${num(line.baseline)}"${narrowed}>${escapeXml(line.text)}</tspan>`;
    });
    const decoration = box.underline ? ` text-decoration="underline"` : "";
    this.body.push(
      `<text font-family="sans-serif" font-size="${num(box.font.size)}" font-weight="${box.font.weight}" fill="${escapeXml(box.colour)}" text-anchor="${anchor}"${decoration}>${spans.join("")}</text>`,
    );
  }

  image(picture: unknown, box: Rect): void {
    if (typeof picture !== "string" || !isEmbeddableImage(picture)) return;
    this.body.push(
      `<image x="${num(box.x)}" y="${num(box.y)}" width="${num(box.width)}" height="${num(box.height)}" preserveAspectRatio="xMidYMid slice" href="${escapeXml(picture)}"/>`,
    );
  }

  group(options: GroupOptions, draw: () => void): void {
    const attributes: string[] = [];
    if (options.opacity !== undefined) attributes.push(`opacity="${num(Math.min(1, Math.max(0, options.opacity)))}"`);
    if (options.clip) {
      const id = this.id("clip");
      this.defs.push(`<clipPath id="${id}"><path d="${escapeXml(pathToText(options.clip))}"/></clipPath>`);
      attributes.push(`clip-path="url(#${id})"`);
    }
    this.body.push(attributes.length > 0 ? `<g ${attributes.join(" ")}>` : "<g>");
    draw();
    this.body.push("</g>");
  }
}

/** The board, or its selection, as an SVG document with its bounds and the number of placeholder images. */
export async function renderSvg(scene: BoardScene, options: SvgOptions = {}): Promise<SvgPicture> {
  const content = pictureContent(scene, options.selectionIds);
  const bounds = contentBounds(content, options.selectionIds !== undefined, options.padding ?? DEFAULT_PADDING);
  if (!bounds) throw new BoardExportError(BOARD_EXPORT_MESSAGES.empty);
  const picture = createPicture(scene, bounds, options, true);
  const images = content.elements.filter((element): element is ImageElement => element.type === "image");
  const { slots, placeholders } = await embeddedImages(images, options);
  const painter = new SvgPainter();
  drawPicture(content, picture, painter, slots, { background: !options.transparent });
  const size = `width="${num(bounds.width)}" height="${num(bounds.height)}"`;
  const viewBox = [bounds.x, bounds.y, bounds.width, bounds.height].map(num).join(" ");
  const svg = [
    `<?xml version="1.0" encoding="UTF-8"?>`,
    `<svg xmlns="http://www.w3.org/2000/svg" ${size} viewBox="${viewBox}" role="img" aria-label="Quadro">`,
    `<title>Quadro</title>`,
    ...(painter.defs.length > 0 ? ["<defs>", ...painter.defs, "</defs>"] : []),
    ...painter.body,
    `</svg>`,
  ].join("\n");
  return { svg, bounds, placeholders };
}

/** The board, or its selection, as an SVG document. */
export async function exportSceneToSvg(scene: BoardScene, options: SvgOptions = {}): Promise<string> {
  return (await renderSvg(scene, options)).svg;
}
