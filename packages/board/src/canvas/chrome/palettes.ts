// The colours, sizes and widths the style panel offers; each colour carries the base name its label is looked up by.
import type { ColourName } from "../../controller/messages.ts";

export interface Swatch {
  name: ColourName;
  colour: string;
}

export const STROKE_PALETTE: readonly Swatch[] = [
  { name: "Tinta", colour: "#2f2a3d" },
  { name: "Roxo", colour: "#6f5bd0" },
  { name: "Azul", colour: "#2563eb" },
  { name: "Verde", colour: "#0f766e" },
  { name: "Âmbar", colour: "#b45309" },
  { name: "Rosa", colour: "#be123c" },
  { name: "Cinza", colour: "#64748b" },
  { name: "Branco", colour: "#ffffff" },
];

export const FILL_PALETTE: readonly Swatch[] = [
  { name: "Sem preenchimento", colour: "transparent" },
  { name: "Branco", colour: "#ffffff" },
  { name: "Lilás", colour: "#eee9ff" },
  { name: "Azul claro", colour: "#dbeafe" },
  { name: "Verde claro", colour: "#ccfbf1" },
  { name: "Amarelo claro", colour: "#fef3c7" },
  { name: "Rosa claro", colour: "#ffe4e6" },
  { name: "Cinza claro", colour: "#e2e8f0" },
];

export const BACKGROUND_PALETTE: readonly Swatch[] = [
  { name: "Padrão", colour: "#fbfaf7" },
  { name: "Branco", colour: "#ffffff" },
  { name: "Lavanda", colour: "#f7f4ff" },
  { name: "Menta", colour: "#f1f7f4" },
  { name: "Areia", colour: "#fff7ed" },
  { name: "Névoa", colour: "#f1f5f9" },
  { name: "Noite", colour: "#1f2430" },
];

export const TEXT_SIZES = [12, 16, 20, 28] as const;
export const STROKE_WIDTHS = [1, 2, 4, 6] as const;
export const STROKE_STYLES = ["solid", "dashed", "dotted"] as const;
export const TEXT_ALIGNMENTS = ["left", "center", "right"] as const;

export const sameColour = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();
