// What a picture is drawn with: its bounds, background and whether it counts as dark, and the colour rules
// that follow from that.
import { DEFAULT_INK, LIGHT_INK, isDarkColour, strokeInk, textInk, type BoardTheme } from "../controller/ink.ts";
import { defaultElementTypeRegistry, type ElementTypeRegistry } from "../scene/registry.ts";
import { DEFAULT_BACKGROUND, isColourText } from "../scene/style.ts";
import type { BoardScene, Rect } from "../scene/types.ts";

export const DARK_BACKGROUND = "#141019";
export const DEFAULT_PADDING = 56;

/** Options both renderers take. */
export interface RenderOptions {
  /** Render only these elements (and the edges the bounds take with them). */
  selectionIds?: readonly string[] | undefined;
  /** Space around the content, in board units. */
  padding?: number | undefined;
  /** "dark" switches the default background. */
  theme?: BoardTheme | undefined;
  /** An explicit background colour. */
  background?: string | undefined;
  /** Outside element types. */
  registry?: ElementTypeRegistry<unknown> | undefined;
}

export interface Picture {
  bounds: Rect;
  background: string;
  dark: boolean;
  /** The SVG form: its own colour rules for cards, sections and mind maps. */
  svg: boolean;
  registry: ElementTypeRegistry<unknown>;
}

/** A colour the renderers accept: "transparent" or valid colour syntax, else the fallback. */
export function validColour(colour: string, fallback: string): string {
  return isColourText(colour) ? colour : fallback;
}

/** The picture's background: the explicit one, else the scene's, the default one turning dark with the theme. */
export function pictureBackground(scene: BoardScene, options: Pick<RenderOptions, "background" | "theme">): string {
  if (options.background !== undefined) return validColour(options.background, DEFAULT_BACKGROUND);
  const background = validColour(scene.background, DEFAULT_BACKGROUND);
  return background.toLowerCase() === DEFAULT_BACKGROUND && options.theme === "dark" ? DARK_BACKGROUND : background;
}

/** Only a hex background decides: dark when its brightness is below 128. */
export function isDarkPicture(background: string): boolean {
  return /^#[0-9a-f]{3,8}$/i.test(background.trim()) && isDarkColour(background);
}

export function createPicture(scene: BoardScene, bounds: Rect, options: RenderOptions, svg: boolean): Picture {
  const background = pictureBackground(scene, options);
  return { bounds, background, dark: isDarkPicture(background), svg, registry: options.registry ?? defaultElementTypeRegistry };
}

/** A colour to paint with, or null for "transparent". */
const paintable = (colour: string): string | null => (colour === "transparent" ? null : colour);

/** A stroke as stored (null when transparent). */
export const storedStroke = (colour: string): string | null => paintable(validColour(colour, DEFAULT_INK));

/** A stroke as drawn: the default ink turns light on a dark picture (null when transparent). */
export const strokeOf = (picture: Picture, colour: string): string | null =>
  paintable(strokeInk(validColour(colour, DEFAULT_INK), picture.dark));

/** A text colour as drawn over its fill: default-ink text turns light where its ground is dark. */
export const textOf = (picture: Picture, colour: string, fill: string): string =>
  textInk(validColour(colour, DEFAULT_INK), validColour(fill, "transparent"), picture.dark);

/** A fill as drawn, or null for none. */
export const fillOf = (colour: string): string | null => paintable(validColour(colour, "transparent"));

export { DEFAULT_INK, LIGHT_INK };
