/* The colours, fonts and sizes formatting may use. Labels are Portuguese source texts, translated where shown. */

export interface Swatch {
  label: string;
  value: string;
}

export const TEXT_COLORS: readonly Swatch[] = [
  { label: "Padrão", value: "#292638" },
  { label: "Cinza", value: "#7c7885" },
  { label: "Marrom", value: "#8b5e3c" },
  { label: "Laranja", value: "#c2652a" },
  { label: "Amarelo", value: "#b58a12" },
  { label: "Verde", value: "#2f855a" },
  { label: "Azul", value: "#2b6cb0" },
  { label: "Roxo", value: "#725dd2" },
  { label: "Rosa", value: "#b83280" },
  { label: "Vermelho", value: "#c53030" },
];

export const HIGHLIGHT_COLORS: readonly Swatch[] = [
  { label: "Amarelo", value: "#fef3b2" },
  { label: "Verde", value: "#d7f5df" },
  { label: "Azul", value: "#dbeafe" },
  { label: "Roxo", value: "#e9e2ff" },
  { label: "Rosa", value: "#fde2ef" },
  { label: "Laranja", value: "#ffe4cc" },
  { label: "Vermelho", value: "#ffd9d9" },
  { label: "Cinza", value: "#eceaf0" },
];

/** `value` null: the entry clears the attribute. */
export interface TypeChoice {
  label: string;
  value: string | null;
}

export const FONT_FAMILIES: readonly TypeChoice[] = [
  { label: "Padrão", value: null },
  { label: "Serifada", value: "Georgia, 'Times New Roman', serif" },
  { label: "Monoespaçada", value: "'JetBrains Mono', 'SFMono-Regular', Consolas, monospace" },
  { label: "Arredondada", value: "ui-rounded, 'Segoe UI', system-ui, sans-serif" },
];

export const FONT_PREVIEW = "Aa";

export const FONT_SIZES: readonly TypeChoice[] = [
  { label: "Pequeno", value: "13px" },
  { label: "Normal", value: null },
  { label: "Médio", value: "17px" },
  { label: "Grande", value: "20px" },
  { label: "Maior", value: "24px" },
];

export const CELL_BACKGROUNDS = [
  { token: "default", label: "Sem cor", value: "#ffffff" },
  { token: "yellow", label: "Amarelo", value: "#fef3b2" },
  { token: "green", label: "Verde", value: "#d7f5df" },
  { token: "blue", label: "Azul", value: "#dbeafe" },
  { token: "purple", label: "Roxo", value: "#e9e2ff" },
  { token: "pink", label: "Rosa", value: "#fde2ef" },
  { token: "red", label: "Vermelho", value: "#ffd9d9" },
  { token: "gray", label: "Cinza", value: "#eceaf0" },
] as const;

export type CellBackground = (typeof CELL_BACKGROUNDS)[number]["token"];

export const CALLOUT_TONES = [
  { tone: "info", label: "Informação" },
  { tone: "success", label: "Sucesso" },
  { tone: "warning", label: "Atenção" },
  { tone: "danger", label: "Importante" },
  { tone: "neutral", label: "Neutro" },
] as const;

export type CalloutTone = (typeof CALLOUT_TONES)[number]["tone"];

export const DEFAULT_CALLOUT_EMOJI = "💡";

export const CALLOUT_EMOJI = [
  "💡",
  "📌",
  "✅",
  "⚠️",
  "🚨",
  "📝",
  "📚",
  "🔗",
  "🎯",
  "🚀",
  "🧠",
  "🔍",
  "📊",
  "📈",
  "🛠️",
  "🧩",
  "⏰",
  "💬",
  "❤️",
  "⭐",
  "🔥",
  "🌱",
  "🧭",
  "🗂️",
  "📅",
  "🔒",
  "🔔",
  "🧪",
  "🎨",
  "🏁",
  "❓",
  "❗",
] as const;

/** The code-block language picker; `plaintext` stores no language. */
export const CODE_LANGUAGES = [
  { id: "plaintext", label: "Texto" },
  { id: "javascript", label: "JavaScript" },
  { id: "typescript", label: "TypeScript" },
  { id: "jsx", label: "JSX" },
  { id: "tsx", label: "TSX" },
  { id: "json", label: "JSON" },
  { id: "html", label: "HTML" },
  { id: "css", label: "CSS" },
  { id: "bash", label: "Shell" },
  { id: "python", label: "Python" },
  { id: "sql", label: "SQL" },
  { id: "go", label: "Go" },
  { id: "rust", label: "Rust" },
  { id: "java", label: "Java" },
  { id: "csharp", label: "C#" },
  { id: "php", label: "PHP" },
  { id: "yaml", label: "YAML" },
  { id: "markdown", label: "Markdown" },
  { id: "graphql", label: "GraphQL" },
  { id: "dockerfile", label: "Dockerfile" },
] as const;

/** The attribute value for a picked language id: plain text is no language. */
export const languageAttribute = (id: string): string | null => (id === "plaintext" || id === "" ? null : id);
