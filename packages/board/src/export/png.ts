// The PNG form of a board: the scene drawn on a 2D canvas at up to twice its size, capped on its longer side.
import type { BoardScene, ImageElement, Rect } from "../scene/types.ts";
import type { PathCommand } from "../shapes/path.ts";
import { contentBounds, pictureContent } from "./bounds.ts";
import { drawPicture } from "./draw.ts";
import { BOARD_EXPORT_MESSAGES, BoardExportError } from "./errors.ts";
import type { GroupOptions, Paint, Painter } from "./painter.ts";
import { createPicture, DEFAULT_PADDING, type RenderOptions } from "./picture.ts";
import { BASELINE_SHARE, LINE_HEIGHT, type FontSpec, type LaidText } from "./text.ts";

/** An asset's address the canvas can load, or nothing. */
export type ResolvePngImage = (assetId: string) => Promise<string | null | undefined> | string | null | undefined;

export interface PngOptions extends RenderOptions {
  /** Pixels per board unit before the size cap; default 2. */
  scale?: number | undefined;
  /** Cap on the longer side, in pixels; default 8192. */
  maxDimension?: number | undefined;
  resolveImage?: ResolvePngImage | undefined;
}

export const IMAGE_LOAD_TIMEOUT_MS = 15_000;
/** What the engines the program runs on can allocate for one canvas. */
const CANVAS_MAX_SIDE = 32_767;
const CANVAS_MAX_AREA = 268_435_456;

/** The pixels per board unit and the canvas size for the bounds. */
export function pngSize(bounds: Rect, scale = 2, maxDimension = 8192): { scale: number; width: number; height: number } {
  const factor = Math.max(0.25, Math.min(scale, maxDimension / bounds.width, maxDimension / bounds.height));
  return {
    scale: factor,
    width: Math.max(1, Math.ceil(bounds.width * factor)),
    height: Math.max(1, Math.ceil(bounds.height * factor)),
  };
}

function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    const timer = setTimeout(() => reject(new Error("timeout")), IMAGE_LOAD_TIMEOUT_MS);
    if (/^https?:/i.test(src)) image.crossOrigin = "anonymous";
    image.onload = () => {
      clearTimeout(timer);
      resolve(image);
    };
    image.onerror = () => {
      clearTimeout(timer);
      reject(new Error("load"));
    };
    image.src = src;
  });
}

/**
 * Each image element's picture, loaded in parallel, one request per asset id. A picture that cannot be drawn
 * (no address, refused across origins or by the policy, too slow) becomes the placeholder; only an asset
 * that cannot be fetched fails the export.
 */
async function loadImages(images: readonly ImageElement[], options: PngOptions): Promise<Map<string, HTMLImageElement | null>> {
  const resolved = new Map<string, Promise<string>>();
  const loads = new Map<string, Promise<HTMLImageElement | null>>();
  const addressOf = (image: ImageElement): Promise<string> => {
    const assetId = image.assetId;
    if (!assetId || !options.resolveImage) return Promise.resolve(image.src);
    let address = resolved.get(assetId);
    if (!address) {
      address = Promise.resolve()
        .then(() => options.resolveImage?.(assetId))
        .then(
          (answer) => (typeof answer === "string" && answer !== "" ? answer : image.src),
          () => image.src,
        );
      resolved.set(assetId, address);
    }
    return address;
  };
  const load = (src: string) => {
    let picture = loads.get(src);
    if (!picture) {
      picture = src === "" ? Promise.resolve(null) : loadImage(src).catch(() => null);
      loads.set(src, picture);
    }
    return picture;
  };
  const pictures = await Promise.all(images.map(async (image) => load(await addressOf(image))));
  const slots = new Map<string, HTMLImageElement | null>();
  images.forEach((image, i) => {
    const picture = pictures[i] ?? null;
    if (picture === null && image.assetId) throw new BoardExportError(BOARD_EXPORT_MESSAGES.imageLoad);
    slots.set(image.id, picture);
  });
  return slots;
}

const isOpaque = (colour: string) => /^#(?:[0-9a-f]{3}|[0-9a-f]{6})$/i.test(colour.trim());

const fontText = (font: FontSpec) => `${font.weight} ${font.size}px ${font.family}`;

function tracePath(commands: readonly PathCommand[]): Path2D {
  const path = new Path2D();
  for (const c of commands) {
    if (c.type === "M") path.moveTo(c.x, c.y);
    else if (c.type === "L") path.lineTo(c.x, c.y);
    else if (c.type === "Q") path.quadraticCurveTo(c.x1, c.y1, c.x, c.y);
    else if (c.type === "C") path.bezierCurveTo(c.x1, c.y1, c.x2, c.y2, c.x, c.y);
    else path.closePath();
  }
  return path;
}

class CanvasPainter implements Painter {
  readonly svg = false;
  private font = "";
  private readonly widths = new Map<string, number>();

  constructor(
    private readonly context: CanvasRenderingContext2D,
    private readonly scale: number,
  ) {}

  private useFont(font: FontSpec): void {
    const text = fontText(font);
    if (text === this.font) return;
    // A family the canvas cannot read leaves the font as it was: start from the generic one.
    this.context.font = `${font.weight} ${font.size}px sans-serif`;
    this.context.font = text;
    this.font = text;
  }

  readonly measure = (text: string, font: FontSpec): number => {
    const key = `${fontText(font)}\u0000${text}`;
    let width = this.widths.get(key);
    if (width === undefined) {
      this.useFont(font);
      width = this.context.measureText(text).width;
      this.widths.set(key, width);
    }
    return width;
  };

  background(box: Rect, colour: string | null): void {
    if (colour === null) return;
    this.context.fillStyle = colour;
    this.context.fillRect(box.x, box.y, box.width, box.height);
  }

  // Each drawing sets what it uses and puts back what it changed: saving the whole state for every path of a
  // large board costs more than the drawing.
  path(path: readonly PathCommand[] | string, paint: Paint): void {
    const ctx = this.context;
    const shape = typeof path === "string" ? new Path2D(path) : tracePath(path);
    const alpha = ctx.globalAlpha;
    if (paint.opacity !== undefined) ctx.globalAlpha = alpha * Math.min(1, Math.max(0, paint.opacity));
    if (paint.fill) {
      if (typeof paint.fill === "string") ctx.fillStyle = paint.fill;
      else {
        const { box, from, to } = paint.fill;
        const gradient = ctx.createLinearGradient(box.x, box.y, box.x + box.width, box.y + box.height);
        gradient.addColorStop(0, from);
        gradient.addColorStop(1, to);
        ctx.fillStyle = gradient;
      }
      if (paint.shadow) {
        // Shadows are measured in pixels, outside the board-unit transform.
        ctx.shadowColor = paint.shadow.colour;
        ctx.shadowBlur = paint.shadow.blur * this.scale;
        ctx.shadowOffsetY = paint.shadow.offsetY * this.scale;
      }
      ctx.fill(shape);
      if (paint.shadow) {
        ctx.shadowColor = "transparent";
        ctx.shadowBlur = 0;
        ctx.shadowOffsetY = 0;
      }
    }
    if (paint.stroke) {
      ctx.strokeStyle = paint.stroke;
      ctx.lineWidth = paint.width ?? 1;
      ctx.setLineDash(paint.dash ? [...paint.dash] : []);
      ctx.lineCap = paint.round ? "round" : "butt";
      ctx.lineJoin = paint.round ? "round" : "miter";
      ctx.stroke(shape);
    }
    ctx.globalAlpha = alpha;
  }

  text({ box, lines }: LaidText, squeeze?: number): void {
    if (lines.length === 0) return;
    const ctx = this.context;
    // Text is clipped to its box; text that stays inside needs no clip.
    const lineHeight = box.font.size * LINE_HEIGHT;
    const first = lines[0] as LaidText["lines"][number];
    const last = lines[lines.length - 1] as LaidText["lines"][number];
    const widest = Math.min(Math.max(...lines.map((line) => line.width)), squeeze ?? Infinity);
    const left = box.align === "center" ? first.x - widest / 2 : box.align === "right" ? first.x - widest : first.x;
    const clipped =
      left < box.x ||
      left + widest > box.x + box.width ||
      first.baseline - BASELINE_SHARE * box.font.size < box.y ||
      last.baseline - BASELINE_SHARE * box.font.size + lineHeight > box.y + box.height;
    if (clipped) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(box.x, box.y, box.width, box.height);
      ctx.clip();
    }
    this.useFont(box.font);
    ctx.fillStyle = box.colour;
    ctx.textAlign = box.align === "center" ? "center" : box.align === "right" ? "right" : "left";
    ctx.textBaseline = "alphabetic";
    for (const line of lines) {
      if (squeeze !== undefined) ctx.fillText(line.text, line.x, line.baseline, squeeze);
      else ctx.fillText(line.text, line.x, line.baseline);
      if (box.underline) {
        const width = Math.min(line.width, squeeze ?? Infinity);
        const left = box.align === "center" ? line.x - width / 2 : box.align === "right" ? line.x - width : line.x;
        ctx.fillRect(left, line.baseline + box.font.size * 0.12, width, Math.max(1, box.font.size / 16));
      }
    }
    if (clipped) {
      ctx.restore();
      // The clip's save and restore put the font back.
      this.font = "";
    }
  }

  image(picture: unknown, box: Rect): void {
    if (picture instanceof HTMLImageElement) this.context.drawImage(picture, box.x, box.y, box.width, box.height);
  }

  group(options: GroupOptions, draw: () => void): void {
    if ((options.opacity === undefined || options.opacity === 1) && !options.clip) {
      draw();
      return;
    }
    const ctx = this.context;
    ctx.save();
    if (options.opacity !== undefined) ctx.globalAlpha *= options.opacity;
    if (options.clip) ctx.clip(tracePath(options.clip));
    draw();
    ctx.restore();
    this.font = "";
  }
}

/** The board, or its selection, drawn on a new canvas. */
export async function renderSceneToCanvas(scene: BoardScene, options: PngOptions = {}): Promise<HTMLCanvasElement> {
  const content = pictureContent(scene, options.selectionIds);
  const bounds = contentBounds(content, options.selectionIds !== undefined, options.padding ?? DEFAULT_PADDING);
  if (!bounds) throw new BoardExportError(BOARD_EXPORT_MESSAGES.empty);
  const size = pngSize(bounds, options.scale, options.maxDimension);
  if (size.width > CANVAS_MAX_SIDE || size.height > CANVAS_MAX_SIDE || size.width * size.height > CANVAS_MAX_AREA) {
    throw new BoardExportError(BOARD_EXPORT_MESSAGES.noCanvas);
  }
  const images = await loadImages(
    content.elements.filter((element): element is ImageElement => element.type === "image"),
    options,
  );
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const picture = createPicture(scene, bounds, options, false);
  // An opaque picture needs no alpha channel: less to allocate and to encode. The picture is drawn once and
  // read back whole, which a canvas in memory does far faster than one kept on the GPU (in WebKitGTK under
  // software GL, several times faster).
  const context = canvas.getContext("2d", { alpha: !isOpaque(picture.background), willReadFrequently: true });
  if (!context) throw new BoardExportError(BOARD_EXPORT_MESSAGES.noCanvas);
  context.setTransform(size.scale, 0, 0, size.scale, -bounds.x * size.scale, -bounds.y * size.scale);
  drawPicture(content, picture, new CanvasPainter(context, size.scale), images);
  return canvas;
}

/** The board, or its selection, as a PNG image. */
export async function exportSceneToPng(scene: BoardScene, options: PngOptions = {}): Promise<Blob> {
  const canvas = await renderSceneToCanvas(scene, options);
  try {
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/png"));
    if (!blob) throw new BoardExportError(BOARD_EXPORT_MESSAGES.noImage);
    return blob;
  } finally {
    // A large canvas holds its pixels until it is collected; let them go now.
    canvas.width = 0;
    canvas.height = 0;
  }
}
