import { createEmptyScene } from "../scene/factories.ts";
import { defaultEdgeStyle, defaultElementStyle } from "../scene/style.ts";
import type { BoardEdge, BoardElement, BoardFragment, ElementStyle } from "../scene/types.ts";

/* The palette of the board templates in each theme, and the building blocks their contents are made of. */

export type TemplateTheme = "light" | "dark";
export type Tone = "neutral" | "blue" | "green" | "amber" | "rose" | "purple" | "teal";

export interface TemplatePalette {
  accent: string;
  accentSoft: string;
  accentLine: string;
  tones: Record<Tone, { fill: string; stroke: string }>;
}

const STROKES: Record<Tone, string> = {
  neutral: "#8a7bb8",
  blue: "#4f7fd0",
  green: "#3f9b70",
  amber: "#c58a2e",
  rose: "#cf6a7c",
  purple: "#7c66e0",
  teal: "#2f958c",
};

const FILLS: Record<TemplateTheme, Record<Tone, string>> = {
  light: {
    neutral: "#f7f5fc",
    blue: "#eef5ff",
    green: "#e8f7ee",
    amber: "#fff4df",
    rose: "#ffeef1",
    purple: "#efe9ff",
    teal: "#e6f7f4",
  },
  dark: {
    neutral: "#241f33",
    blue: "#17243b",
    green: "#17352a",
    amber: "#3a2c15",
    rose: "#3a1f27",
    purple: "#2a2240",
    teal: "#123330",
  },
};

export function templatePalette(theme: TemplateTheme): TemplatePalette {
  const dark = theme === "dark";
  const tones = Object.fromEntries(
    (Object.keys(STROKES) as Tone[]).map((tone) => [tone, { fill: FILLS[theme][tone], stroke: STROKES[tone] }]),
  ) as TemplatePalette["tones"];
  return { accent: dark ? "#a596f5" : "#6f5bd0", accentSoft: dark ? "#2a2240" : "#efe9ff", accentLine: "#8f7fc7", tones };
}

const INK = "#2f2a3d";

const common = (id: string, x: number, y: number, width: number, height: number, zIndex: number, style: ElementStyle) => ({
  id,
  x,
  y,
  width,
  height,
  rotation: 0,
  zIndex,
  locked: false,
  style,
});

export interface TextOptions {
  width?: number;
  size?: number;
  muted?: boolean;
  align?: "left" | "center";
}

export interface NoteOptions {
  width?: number;
  height?: number;
  tone?: Tone;
  size?: number;
}

export interface ColumnOptions {
  fill?: string;
  stroke?: string;
  size?: number;
  /** The colour of the short rule under the label. */
  accent?: string;
}

/**
 * Builds one template's fragment: every element and connector takes the next z-order from 1, and element ids are
 * numbered in the order they are made.
 */
export class TemplateBuilder {
  readonly palette: TemplatePalette;
  private readonly elements: BoardElement[] = [];
  private readonly edges: BoardEdge[] = [];
  private z = 0;

  constructor(theme: TemplateTheme) {
    this.palette = templatePalette(theme);
  }

  private add<T extends BoardElement>(element: T): T {
    this.elements.push(element);
    return element;
  }

  private next(): { id: string; zIndex: number } {
    this.z += 1;
    return { id: `t${this.z}`, zIndex: this.z };
  }

  text(x: number, y: number, text: string, options: TextOptions = {}): BoardElement {
    const { width = 520, size = 20, muted = false, align = "left" } = options;
    const { id, zIndex } = this.next();
    const height = Math.max(32, Math.ceil(size * 1.35 + 14));
    const style = defaultElementStyle({
      stroke: INK,
      fill: "transparent",
      fontSize: size,
      textAlign: align,
      ...(muted ? { opacity: 0.68 } : {}),
    });
    return this.add({ ...common(id, x, y, width, height, zIndex, style), type: "text", text });
  }

  note(x: number, y: number, lines: readonly string[], options: NoteOptions = {}): BoardElement {
    const { width = 230, height = 130, tone = "amber", size = 14 } = options;
    const { id, zIndex } = this.next();
    const style = defaultElementStyle({
      fill: this.palette.tones[tone].fill,
      stroke: INK,
      strokeWidth: 0.5,
      borderRadius: 10,
      fontSize: size,
      textAlign: "left",
    });
    return this.add({ ...common(id, x, y, width, height, zIndex, style), type: "note", text: lines.join("\n") });
  }

  rule(x: number, y: number, width: number, colour: string): BoardElement {
    const { id, zIndex } = this.next();
    const style = defaultElementStyle({ fill: colour, stroke: colour, borderRadius: 2 });
    return this.add({ ...common(id, x, y, width, 4, zIndex, style), type: "rectangle", label: "" });
  }

  column(x: number, y: number, width: number, height: number, label: string, options: ColumnOptions = {}): BoardElement {
    const { fill = "#ffffff", stroke = "#ded6f8", size = 17, accent } = options;
    const { id, zIndex } = this.next();
    const style = defaultElementStyle({ fill, stroke, strokeWidth: 1, borderRadius: 18, fontSize: size, textAlign: "left" });
    const frame = this.add({ ...common(id, x, y, width, height, zIndex, style), type: "frame" as const, label });
    if (accent) this.rule(x + 22, y + 22, 42, accent);
    return frame;
  }

  card(x: number, y: number, title: string, body: string): BoardElement {
    const { id, zIndex } = this.next();
    const style = defaultElementStyle({ stroke: "#e3dcf2", fill: "#ffffff", borderRadius: 12 });
    return this.add({ ...common(id, x, y, 276, 150, zIndex, style), type: "card", title, body, data: {} });
  }

  ellipse(x: number, y: number, width: number, height: number, label: string, style: Partial<ElementStyle>): BoardElement {
    const { id, zIndex } = this.next();
    return this.add({ ...common(id, x, y, width, height, zIndex, defaultElementStyle(style)), type: "ellipse", label });
  }

  element(make: (id: string, zIndex: number) => BoardElement): BoardElement {
    const { id, zIndex } = this.next();
    return this.add(make(id, zIndex));
  }

  connect(a: BoardElement, b: BoardElement): BoardEdge {
    this.z += 1;
    const edge: BoardEdge = {
      id: `e${this.z}`,
      source: a.id,
      target: b.id,
      sourceHandle: null,
      targetHandle: null,
      label: "",
      zIndex: this.z,
      style: defaultEdgeStyle({
        stroke: this.palette.accentLine,
        strokeWidth: 2,
        strokeStyle: "dashed",
        startMarker: false,
        endMarker: true,
        curve: "bezier",
      }),
    };
    this.edges.push(edge);
    return edge;
  }

  fragment(): BoardFragment {
    return { elements: [...this.elements], edges: [...this.edges] };
  }
}

/** An empty scene holding a fragment's elements and connectors. */
export function sceneOf(fragment: BoardFragment) {
  return { ...createEmptyScene(), elements: fragment.elements, edges: fragment.edges ?? [] };
}
