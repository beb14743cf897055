import type { Pica } from "pica";
import { readAsDataUrl } from "./data-url";
import type { DecodedImage, EncodedType, ImagePieces } from "./prepare";
import type { Size } from "./sets";

/* The browser's parts of image preparation: bitmap decoding, pica's resampling in one worker, canvas encoding. */

interface BrowserImage extends DecodedImage {
  source: ImageBitmap | HTMLImageElement;
}

let resizer: Promise<Pica> | null = null;
/** Resizes run one at a time, whoever asks. */
let queue: Promise<unknown> = Promise.resolve();

/** pica, loaded on first use, with a single worker. */
function picaInstance(): Promise<Pica> {
  resizer ??= import("pica").then(({ default: pica }) => pica({ concurrency: 1, features: ["js", "wasm", "ww"] }));
  resizer.catch(() => (resizer = null));
  return resizer;
}

function decodeThroughElement(file: Blob): Promise<BrowserImage | null> {
  return new Promise((resolve) => {
    const url = URL.createObjectURL(file);
    const image = new Image();
    image.onload = () => {
      URL.revokeObjectURL(url);
      resolve({ source: image, width: image.naturalWidth, height: image.naturalHeight });
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      resolve(null);
    };
    image.src = url;
  });
}

async function decode(file: Blob): Promise<BrowserImage | null> {
  if (typeof createImageBitmap === "function") {
    for (const options of [{ imageOrientation: "from-image" } as const, undefined]) {
      try {
        const bitmap = await createImageBitmap(file, options);
        return { source: bitmap, width: bitmap.width, height: bitmap.height };
      } catch {
        // The next, plainer way.
      }
    }
  }
  return decodeThroughElement(file);
}

function draw(image: BrowserImage, size: Size): Promise<HTMLCanvasElement> {
  const run = queue.then(async () => {
    const pica = await picaInstance();
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    try {
      return await pica.resize(image.source, canvas, { filter: "mks2013" });
    } catch (error) {
      canvas.width = canvas.height = 0;
      throw error;
    }
  });
  queue = run.catch(() => undefined);
  return run;
}

let webpEncoder: boolean | undefined;

/**
 * Whether the engine encodes WebP, asked once of a 1 × 1 canvas: WebKitGTK answers a PNG instead, and finding
 * that out on the photo itself costs a full PNG encoding, seconds on a 2,000 px canvas, on every preparation.
 */
function encodesWebp(): boolean {
  if (webpEncoder === undefined) {
    const probe = document.createElement("canvas");
    probe.width = probe.height = 1;
    webpEncoder = probe.toDataURL("image/webp").startsWith("data:image/webp");
    probe.width = probe.height = 0;
  }
  return webpEncoder;
}

const encode = (canvas: HTMLCanvasElement, type: EncodedType, quality: number): Promise<Blob | null> =>
  type === "image/webp" && !encodesWebp()
    ? Promise.resolve(null)
    : new Promise((resolve) => canvas.toBlob(resolve, type, quality));

export const browserImagePieces: ImagePieces<BrowserImage, HTMLCanvasElement> = {
  readBytes: async (file) => new Uint8Array(await file.arrayBuffer()),
  decode,
  release: (image) => {
    if ("close" in image.source) image.source.close();
  },
  draw,
  encode,
  releaseCanvas: (canvas) => {
    canvas.width = 0;
    canvas.height = 0;
  },
  readDataUrl: (blob) => readAsDataUrl(blob, "Não foi possível preparar a imagem."),
};
