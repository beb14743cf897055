import { base64ByteLength, splitDataUrl } from "./data-url";
import { MediaError } from "./errors";
import { carriesMetadata, imageSignature } from "./metadata";
import {
  BOARD_PREPARATION,
  fitSize,
  MAX_INPUT_BYTES,
  PAGE_PREPARATION,
  QUALITY_STEPS,
  SCALE_STEPS,
  scaledSize,
  type PreparationSet,
  type Size,
} from "./sets";

/*
 * Image preparation: decode, fit, then either send the file as it is or search the scale and quality steps
 * for the first encoding within the target. The platform's parts (decoding, resampling, encoding, reading)
 * are handed in, so the same rules serve the page, the board and the tests.
 */

export interface DecodedImage extends Size {}

export type EncodedType = "image/webp" | "image/jpeg";

export interface ImagePieces<Image extends DecodedImage, Canvas> {
  readBytes(file: Blob): Promise<Uint8Array>;
  /** The picture, respecting orientation metadata where the platform can; null when it cannot be read. */
  decode(file: Blob): Promise<Image | null>;
  release(image: Image): void;
  /** The picture resampled onto a canvas of exactly this size. */
  draw(image: Image, size: Size): Promise<Canvas>;
  /**
   * The canvas encoded, or null where the platform encodes no such type; the blob's type tells whether the
   * platform produced the type asked for.
   */
  encode(canvas: Canvas, type: EncodedType, quality: number): Promise<Blob | null>;
  releaseCanvas(canvas: Canvas): void;
  readDataUrl(blob: Blob): Promise<string>;
}

export interface PreparedImage {
  /** A base64 data URL. */
  src: string;
  width: number;
  height: number;
  /** The encoded size. */
  bytes: number;
}

export const NOT_AN_IMAGE = "Escolha um arquivo de imagem.";
const TOO_LARGE = "A imagem deve ter no máximo 10 MB.";
const UNREADABLE = "Não foi possível ler esta imagem.";
const NO_ENCODING = "Não foi possível processar esta imagem.";
const STILL_TOO_LARGE = "Esta imagem continua muito grande depois de otimizada. Use uma URL.";
const NOT_READ = "Não foi possível preparar a imagem.";

async function dataUrlOf<I extends DecodedImage, C>(pieces: ImagePieces<I, C>, blob: Blob): Promise<string> {
  try {
    return await pieces.readDataUrl(blob);
  } catch {
    throw new MediaError(NOT_READ);
  }
}

/** The file itself when it is one of the four stored types, says so truly and carries no metadata. */
async function asItIs<I extends DecodedImage, C>(pieces: ImagePieces<I, C>, file: Blob): Promise<string | null> {
  const bytes = await pieces.readBytes(file).catch(() => null);
  if (bytes === null) return null;
  const type = imageSignature(bytes);
  if (type === null || type !== file.type || carriesMetadata(bytes)) return null;
  return dataUrlOf(pieces, file);
}

interface Encoding {
  blob: Blob;
  size: Size;
}

/** One canvas per scale step, up to four encodings on it; stops at the first one within the target. */
async function search<I extends DecodedImage, C>(
  pieces: ImagePieces<I, C>,
  image: I,
  fitted: Size,
  set: PreparationSet,
): Promise<Encoding | null> {
  let kept: Encoding | null = null;
  let webp = true;
  for (const scale of SCALE_STEPS) {
    const size = scaledSize(fitted, scale);
    let canvas: C;
    try {
      canvas = await pieces.draw(image, size);
    } catch {
      throw new MediaError(NO_ENCODING);
    }
    try {
      for (const quality of QUALITY_STEPS) {
        let blob = webp ? await pieces.encode(canvas, "image/webp", quality) : null;
        if (blob !== null && blob.type !== "image/webp") blob = null;
        if (blob === null) {
          // A platform that produced no WebP once produces none on the next step either.
          webp = false;
          blob = await pieces.encode(canvas, "image/jpeg", quality);
          if (blob !== null && blob.type !== "image/jpeg") blob = null;
        }
        if (blob === null) continue;
        kept = { blob, size };
        if (blob.size <= set.targetBytes) return kept;
      }
    } finally {
      pieces.releaseCanvas(canvas);
    }
    if (Math.max(size.width, size.height) <= set.minEdge) break;
  }
  return kept;
}

/** A file prepared with a set; every failure is a MediaError with its display text. */
export async function prepareImage<I extends DecodedImage, C>(
  file: Blob,
  set: PreparationSet,
  pieces: ImagePieces<I, C>,
): Promise<PreparedImage> {
  if (!file.type.startsWith("image/")) throw new MediaError(NOT_AN_IMAGE);
  if (file.size > MAX_INPUT_BYTES) throw new MediaError(TOO_LARGE);
  const image = await pieces.decode(file).catch(() => null);
  if (image === null) throw new MediaError(UNREADABLE);
  try {
    if (!(image.width >= 1 && image.height >= 1)) throw new MediaError(UNREADABLE);
    const fitted = fitSize(image, set.maxEdge);
    if (fitted.width === image.width && fitted.height === image.height && file.size <= set.targetBytes) {
      const src = await asItIs(pieces, file);
      if (src !== null)
        return { src, width: image.width, height: image.height, bytes: base64ByteLength(splitDataUrl(src)?.base64 ?? "") };
    }
    const kept = await search(pieces, image, fitted, set);
    if (kept === null) throw new MediaError(NO_ENCODING);
    if (kept.blob.size > set.maxOutputBytes) throw new MediaError(STILL_TOO_LARGE);
    return { src: await dataUrlOf(pieces, kept.blob), width: kept.size.width, height: kept.size.height, bytes: kept.blob.size };
  } finally {
    pieces.release(image);
  }
}

export interface BoardImage {
  dataUrl: string;
  width: number;
  height: number;
  /** The type of the file the user chose. */
  type: string;
}

/** The board's entry point: its own refusal of non-images, then the board set. */
export async function prepareBoardImage<I extends DecodedImage, C>(file: File, pieces: ImagePieces<I, C>): Promise<BoardImage> {
  if (!file.type.startsWith("image/")) throw new MediaError("O arquivo escolhido não é uma imagem.");
  const prepared = await prepareImage(file, BOARD_PREPARATION, pieces);
  return { dataUrl: prepared.src, width: prepared.width, height: prepared.height, type: file.type };
}

export const preparePageImage = <I extends DecodedImage, C>(file: Blob, pieces: ImagePieces<I, C>): Promise<PreparedImage> =>
  prepareImage(file, PAGE_PREPARATION, pieces);
