import type { PreparedImage } from "../../outside";

/* Pasted and dropped images: at most four, prepared one after another, then uploaded one after another. */

export interface ImageNodeAttrs {
  assetId: string;
  width: number;
  height: number;
  alt: string;
}

export interface ImageBatchPieces {
  prepare(file: File): Promise<PreparedImage>;
  upload(dataUrl: string): Promise<{ id: string }>;
  altOf(name: string): string;
  /** The progress pill's text: `null` hides it. */
  progress(step: { at: number; of: number } | null): void;
}

/** The image files among the given ones, the first `max` of them. */
export const imageFilesOf = (files: readonly File[], max: number): File[] =>
  files.filter((file) => file.type.startsWith("image/")).slice(0, max);

/** Every image's node attributes, or the first failure: a batch is inserted whole or not at all. */
export async function prepareImageBatch(files: readonly File[], pieces: ImageBatchPieces): Promise<ImageNodeAttrs[]> {
  try {
    const prepared: PreparedImage[] = [];
    for (const [at, file] of files.entries()) {
      pieces.progress({ at: at + 1, of: files.length });
      prepared.push(await pieces.prepare(file));
    }
    const nodes: ImageNodeAttrs[] = [];
    for (const [at, image] of prepared.entries()) {
      const asset = await pieces.upload(image.src);
      nodes.push({ assetId: asset.id, width: image.width, height: image.height, alt: pieces.altOf(files[at]!.name) });
    }
    return nodes;
  } finally {
    pieces.progress(null);
  }
}
