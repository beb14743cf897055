/* The page image's pictures and the place of its alignment bar. */

const picture = (body: string): string =>
  `data:image/svg+xml;charset=utf-8,${encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" width="480" height="270" viewBox="0 0 480 270">${body}</svg>`,
  )}`;

/** Shown while an asset loads: a grey rounded box. */
export const LOADING_PICTURE = picture('<rect width="480" height="270" rx="12" fill="#e5e7eb"/>');

/** Shown when an asset cannot be loaded: a box crossed out. */
export const ERROR_PICTURE = picture(
  '<rect x="1" y="1" width="478" height="268" rx="12" fill="#f3f4f6" stroke="#9ca3af" stroke-width="2"/>' +
    '<path d="M200 95h80v80h-80z M200 95l80 80 M280 95l-80 80" fill="none" stroke="#9ca3af" stroke-width="4"/>',
);

export const IMAGE_MIN_SIZE = { width: 120, height: 60 } as const;
/** How long the alignment bar stays after the pointer leaves the image and the bar. */
export const ALIGN_BAR_HIDE_MS = 140;

const GAP = 8;
const MARGIN = 8;

/** The bar goes 8 px above the image, or below when there is no room above, centred and kept 8 px inside the window. */
export function placeAlignBar(
  image: { left: number; top: number; width: number; bottom: number },
  bar: { width: number; height: number },
  viewport: { width: number },
): { left: number; top: number } {
  const centred = image.left + image.width / 2 - bar.width / 2;
  const left = Math.min(Math.max(MARGIN, centred), Math.max(MARGIN, viewport.width - bar.width - MARGIN));
  const above = image.top - GAP - bar.height;
  return { left, top: above >= MARGIN ? above : image.bottom + GAP };
}
