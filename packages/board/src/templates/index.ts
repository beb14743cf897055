// The built-in board templates with their palettes and builders.
export { BOARD_TEMPLATES, boardTemplate, type BoardTemplate } from "./templates.ts";
export { templatePalette, type TemplatePalette, type TemplateTheme, type Tone } from "./builders.ts";
