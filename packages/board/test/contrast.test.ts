// Text the board draws in colours of its own is readable (WCAG 4.5:1) on every ground it is drawn on, with
// the light and the dark theme.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { BACKGROUND_PALETTE, FILL_PALETTE } from "../src/canvas/chrome/palettes.ts";
import { noteStyle } from "../src/canvas/drawing-layer.tsx";
import { DEFAULT_INK, isDarkCanvas, textInk } from "../src/controller/ink.ts";
import { mindMapNodeColours } from "../src/mindmap/layout.ts";
import { defaultElementStyle, DEFAULT_BACKGROUND } from "../src/scene/style.ts";

const TEXT = 4.5;
const THEMES = ["light", "dark"] as const;

function linear(channel: number): number {
  const c = channel / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

function luminance(colour: string): number {
  const hex = /^#([0-9a-f]{6})$/i.exec(colour.trim())?.[1];
  if (!hex) throw new Error(`not a colour of six digits: ${colour}`);
  const [r, g, b] = [0, 2, 4].map((at) => linear(parseInt(hex.slice(at, at + 2), 16)));
  return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
}

function contrast(text: string, ground: string): number {
  const [light, dark] = [luminance(text), luminance(ground)].sort((a, b) => b - a);
  return (light! + 0.05) / (dark! + 0.05);
}

/** The style sheet's custom properties of the board root, light and dark. */
function boardTokens(): Record<(typeof THEMES)[number], Record<string, string>> {
  const css = readFileSync(new URL("../src/canvas/board.css", import.meta.url), "utf8");
  const block = (selector: string) => {
    const body = new RegExp(`^${selector.replace(/\./g, "\\.")} \\{([^}]*)\\}`, "m").exec(css)?.[1] ?? "";
    return Object.fromEntries([...body.matchAll(/--vb-([a-z-]+):\s*([^;]+);/g)].map((m) => [m[1]!, m[2]!.trim()]));
  };
  const light = block(".vb-board");
  return { light, dark: { ...light, ...block(".vb-board.vb-theme-dark") } };
}

const expand = (colour: string) =>
  /^#[0-9a-f]{3}$/i.test(colour) ? `#${[...colour.slice(1)].map((c) => c + c).join("")}` : colour;

describe("text contrast of the board's own colours", () => {
  const tokens = boardTokens();
  const cases: [string, string, string][] = [];
  for (const theme of THEMES) {
    const token = (name: string) => expand(tokens[theme][name] ?? `missing --vb-${name}`);
    const canvas = (background: string) => (background === DEFAULT_BACKGROUND ? token("canvas-default") : background);
    for (const { name, colour } of BACKGROUND_PALETTE) {
      const dark = isDarkCanvas(colour, theme);
      cases.push([`${theme}: text on the “${name}” background`, textInk(DEFAULT_INK, "transparent", dark), canvas(colour)]);
    }
    for (const { name, colour } of FILL_PALETTE.filter((swatch) => swatch.colour !== "transparent")) {
      const dark = theme === "dark";
      cases.push([`${theme}: a label on the “${name}” fill`, textInk(DEFAULT_INK, colour, dark), colour]);
    }
    const note = noteStyle(defaultElementStyle());
    cases.push([`${theme}: a new note's text`, textInk(note.stroke, note.fill, theme === "dark"), note.fill]);
    for (const kind of ["root", "leaf"] as const) {
      const { ink, ground } = mindMapNodeColours(kind, 0, theme === "dark");
      cases.push([`${theme}: a mind map's ${kind}`, ink, ground]);
    }
    for (let branch = 0; branch < 6; branch++) {
      const { ink, ground } = mindMapNodeColours("branch", branch, theme === "dark");
      cases.push([`${theme}: a mind map's branch ${branch + 1}`, ink, ground]);
    }
    for (const [text, ground] of [
      ["ink", "surface"],
      ["ink", "canvas-default"],
      ["muted", "surface"],
      ["muted", "canvas-default"],
      ["accent-strong", "accent-soft"],
      ["danger-text", "danger-bg"],
    ] as const) {
      cases.push([`${theme}: the chrome's ${text} on ${ground}`, token(text), token(ground)]);
    }
  }

  it.each(cases)("%s", (_name, text, ground) => {
    expect(contrast(text, ground)).toBeGreaterThanOrEqual(TEXT);
  });
});
