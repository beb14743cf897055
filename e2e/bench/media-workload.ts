// Runs in the page of either engine: a 4,000 × 3,000 photo-like JPEG prepared with the page set, as the page
// prepares a pasted image (pica in one worker, WebP else JPEG), and the photo's own decode beside it.
import { browserImagePieces } from "../../web/src/features/media/browser-pieces";
import { prepareImage } from "../../web/src/features/media/prepare";
import { PAGE_PREPARATION } from "../../web/src/features/media/sets";

/** One preparation of the photo, timed, with what it produced. */
export interface Preparation {
  ms: number;
  width: number;
  height: number;
  bytes: number;
  type: string;
}

/** Smooth light and colour with fine grain, like a photo: it compresses as a camera's JPEG does. */
async function photo(width: number, height: number): Promise<File> {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d")!;
  const sky = context.createLinearGradient(0, 0, width, height);
  sky.addColorStop(0, "#4a7fb5");
  sky.addColorStop(0.5, "#e8c48a");
  sky.addColorStop(1, "#2f5d3a");
  context.fillStyle = sky;
  context.fillRect(0, 0, width, height);
  let seed = 7;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  for (let n = 0; n < 600; n += 1) {
    context.fillStyle = `hsla(${Math.floor(random() * 360)}, 45%, ${30 + Math.floor(random() * 40)}%, 0.35)`;
    context.beginPath();
    context.arc(random() * width, random() * height, 20 + random() * 220, 0, Math.PI * 2);
    context.fill();
  }
  const grain = context.getImageData(0, 0, width, height);
  for (let at = 0; at < grain.data.length; at += 4) {
    const noise = (random() - 0.5) * 28;
    grain.data[at] += noise;
    grain.data[at + 1] += noise;
    grain.data[at + 2] += noise;
  }
  context.putImageData(grain, 0, 0);
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/jpeg", 0.9));
  canvas.width = canvas.height = 0;
  return new File([blob], "foto.jpg", { type: "image/jpeg" });
}

let made: File | null = null;

function madePhoto(): File {
  if (!made) throw new Error("makePhoto() first");
  return made;
}

/** Makes the photo the other steps use and answers its size in bytes. */
export async function makePhoto(): Promise<number> {
  made = await photo(4_000, 3_000);
  return made.size;
}

/** Decoding the photo to a bitmap alone, the first step of every preparation, in ms. */
export async function timeDecode(): Promise<number> {
  const started = performance.now();
  (await createImageBitmap(madePhoto())).close();
  return performance.now() - started;
}

/** Prepares the photo with the page set; the first one includes loading pica and its worker. */
export async function timePreparation(): Promise<Preparation> {
  const started = performance.now();
  const prepared = await prepareImage(madePhoto(), PAGE_PREPARATION, browserImagePieces);
  return {
    ms: performance.now() - started,
    width: prepared.width,
    height: prepared.height,
    bytes: prepared.bytes,
    type: prepared.src.slice(5, prepared.src.indexOf(";")),
  };
}
