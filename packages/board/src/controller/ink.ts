import { DEFAULT_BACKGROUND } from "../scene/style.ts";

export const DEFAULT_INK = "#2f2a3d";
/** The default ink as drawn on a dark canvas. */
export const LIGHT_INK = "#f1eef7";

export type BoardTheme = "light" | "dark";

const NAMED: Readonly<Record<string, [number, number, number]>> = {
  white: [255, 255, 255],
  black: [0, 0, 0],
};

function channels(colour: string): [number, number, number] | undefined {
  const text = colour.trim().toLowerCase();
  const named = NAMED[text];
  if (named) return named;
  const hex = /^#([0-9a-f]{3,8})$/.exec(text)?.[1];
  if (hex) {
    if (hex.length === 3 || hex.length === 4) {
      return [0, 1, 2].map((i) => parseInt(hex.charAt(i).repeat(2), 16)) as [number, number, number];
    }
    if (hex.length === 6 || hex.length === 8) {
      return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16)) as [number, number, number];
    }
    return undefined;
  }
  const rgb = /^rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)/.exec(text);
  if (rgb) return [Number(rgb[1]), Number(rgb[2]), Number(rgb[3])];
  return undefined;
}

/** Perceived brightness 0 to 255, or undefined for a colour that cannot be read (transparent, hsl, names). */
export function colourLuminance(colour: string): number | undefined {
  const rgb = channels(colour);
  return rgb && 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

export function isDarkColour(colour: string): boolean {
  const luminance = colourLuminance(colour);
  return luminance !== undefined && luminance < 128;
}

/** The default background follows the theme; any other background is dark when its colour is. */
export function isDarkCanvas(background: string, theme: BoardTheme): boolean {
  if (background.toLowerCase() === DEFAULT_BACKGROUND) return theme === "dark";
  return isDarkColour(background);
}

const isDefaultInk = (colour: string) => colour.trim().toLowerCase() === DEFAULT_INK;

/** A stroke or line colour as drawn: the default ink turns light on a dark canvas. */
export function strokeInk(colour: string, darkCanvas: boolean): string {
  return darkCanvas && isDefaultInk(colour) ? LIGHT_INK : colour;
}

/** A text colour as drawn over the fill: default-ink text turns light where its ground is dark. */
export function textInk(colour: string, fill: string, darkCanvas: boolean): string {
  if (!isDefaultInk(colour)) return colour;
  const darkGround = fill === "transparent" ? darkCanvas : isDarkColour(fill);
  return darkGround ? LIGHT_INK : DEFAULT_INK;
}
