// What an engine's screenshot shows in a region of the page: whether something was painted there.
import { PNG } from "pngjs";

export interface Region {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** How far a pixel must be from the region's most common colour to count as ink (sum over R, G and B). */
const INK_DISTANCE = 96;

/**
 * The number of pixel columns in `region` (CSS pixels, scaled by `scale` device pixels each) holding a pixel
 * that stands out from the region's most common colour, its background. Text spans many columns; a caret,
 * which may blink in an otherwise blank block, spans one or two.
 */
export function inkColumns(png: Buffer, region: Region, scale = 1): number {
  const image = PNG.sync.read(png);
  const left = Math.max(0, Math.floor(region.x * scale));
  const top = Math.max(0, Math.floor(region.y * scale));
  const right = Math.min(image.width, Math.ceil((region.x + region.width) * scale));
  const bottom = Math.min(image.height, Math.ceil((region.y + region.height) * scale));
  if (right <= left || bottom <= top) return 0;
  const at = (x: number, y: number) => (y * image.width + x) * 4;
  const counts = new Map<number, number>();
  for (let y = top; y < bottom; y++)
    for (let x = left; x < right; x++) {
      const i = at(x, y);
      const key = (image.data[i]! << 16) | (image.data[i + 1]! << 8) | image.data[i + 2]!;
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
  const background = [...counts.entries()].reduce((best, entry) => (entry[1] > best[1] ? entry : best))[0];
  const [r, g, b] = [(background >> 16) & 255, (background >> 8) & 255, background & 255];
  let columns = 0;
  for (let x = left; x < right; x++) {
    for (let y = top; y < bottom; y++) {
      const i = at(x, y);
      const distance = Math.abs(image.data[i]! - r) + Math.abs(image.data[i + 1]! - g) + Math.abs(image.data[i + 2]! - b);
      if (distance >= INK_DISTANCE) {
        columns++;
        break;
      }
    }
  }
  return columns;
}
