// Text boxes of both renderers: the text's own lines wrapped by words to the box, 1.32 line height, cut to
// the line limit, placed top, middle or bottom.
import type { TextAlign } from "../scene/types.ts";

export const LINE_HEIGHT = 1.32;
/** A line's baseline below its top, as a share of the size. */
export const BASELINE_SHARE = 0.92;

export interface FontSpec {
  size: number;
  weight: 400 | 600 | 700;
  /** The PNG's family; the SVG always writes the generic sans-serif. */
  family: string;
}

export type Measure = (text: string, font: FontSpec) => number;

export interface TextBox {
  x: number;
  y: number;
  width: number;
  height: number;
  text: string;
  colour: string;
  font: FontSpec;
  align: TextAlign;
  valign: "top" | "middle" | "bottom";
  maxLines?: number | undefined;
  underline?: boolean | undefined;
}

export interface TextLine {
  text: string;
  /** The anchor's x: the box's left edge, centre or right edge by alignment. */
  x: number;
  baseline: number;
  width: number;
}

export interface LaidText {
  box: TextBox;
  lines: TextLine[];
}

export interface LayoutRules {
  /** Words wider than the box are broken between characters (SVG). */
  breakWords: boolean;
  /** The line limit is also what the box's height holds (SVG). */
  limitByHeight: boolean;
}

const NARROW = new Set(" ilI1.,:;'!|");
const WIDE = new Set("MW@%");

/** The SVG's estimate of a text's width: a share of the size per character by its kind. */
export function estimateTextWidth(text: string, size: number): number {
  let units = 0;
  for (const character of text) {
    if (NARROW.has(character)) units += 0.3;
    else if (WIDE.has(character)) units += 0.92;
    else if (character !== character.toLowerCase()) units += 0.62;
    else units += 0.54;
  }
  return units * size;
}

/** Pieces of a word, each as wide as the box allows (at least one character). */
function breakWord(word: string, maxWidth: number, width: (text: string) => number): string[] {
  const pieces: string[] = [];
  let piece = "";
  for (const character of word) {
    if (piece !== "" && width(piece + character) > maxWidth) {
      pieces.push(piece);
      piece = character;
    } else piece += character;
  }
  pieces.push(piece);
  return pieces;
}

/** Lines of one paragraph; stops once `room` lines are made. */
function wrap(paragraph: string, maxWidth: number, width: (text: string) => number, rules: LayoutRules, room: number) {
  const lines: { text: string; width: number }[] = [];
  const space = width(" ");
  let text = "";
  let used = 0;
  const push = (line: string, lineWidth: number) => lines.push({ text: line, width: lineWidth });
  for (const word of paragraph.split(" ")) {
    if (lines.length >= room) break;
    const wordWidth = width(word);
    if (text !== "" && used + space + wordWidth > maxWidth) {
      push(text, used);
      text = "";
      used = 0;
    }
    if (text === "" && rules.breakWords && wordWidth > maxWidth) {
      const pieces = breakWord(word, maxWidth, width);
      for (const piece of pieces.slice(0, -1)) push(piece, width(piece));
      text = pieces.at(-1) ?? "";
      used = width(text);
      continue;
    }
    used = text === "" ? wordWidth : used + space + wordWidth;
    text = text === "" ? word : `${text} ${word}`;
  }
  if (lines.length < room) push(text, used);
  return lines;
}

export function layoutText(box: TextBox, measure: Measure, rules: LayoutRules): LaidText {
  const lineHeight = LINE_HEIGHT * box.font.size;
  let limit = box.maxLines ?? Infinity;
  if (rules.limitByHeight) limit = Math.min(limit, Math.max(1, Math.round(box.height / lineHeight)));
  const width = (text: string) => measure(text, box.font);
  const maxWidth = Math.max(0, box.width);
  const wrapped: { text: string; width: number }[] = [];
  for (const paragraph of box.text.split("\n")) {
    if (wrapped.length >= limit) break;
    wrapped.push(...wrap(paragraph, maxWidth, width, rules, limit - wrapped.length));
  }
  const block = wrapped.length * lineHeight;
  const top =
    box.valign === "middle" ? box.y + (box.height - block) / 2 : box.valign === "bottom" ? box.y + box.height - block : box.y;
  const x = box.align === "center" ? box.x + box.width / 2 : box.align === "right" ? box.x + box.width : box.x;
  return {
    box,
    lines: wrapped.map((line, i) => ({ ...line, x, baseline: top + i * lineHeight + BASELINE_SHARE * box.font.size })),
  };
}
