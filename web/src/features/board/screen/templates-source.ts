import { BOARD_TEMPLATES, boardTemplate } from "@vindra/board/templates";
import type { BoardTemplatesSource } from "./plugins";

/** The built-in board templates as the board screen's add menu offers them. */
export const BOARD_TEMPLATES_SOURCE: BoardTemplatesSource = {
  templates: BOARD_TEMPLATES.map(({ id, name, description }) => ({ id, name, description })),
  content: (templateId, theme) => boardTemplate(templateId)?.createContent(theme) ?? null,
};
