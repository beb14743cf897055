// Inserting a template: its content for the canvas's brightness, selected, without opening the style panel.
import type { BoardHandle, BoardOperations } from "../../controller/controller.ts";
import type { Point } from "../../scene/types.ts";
import type { BoardTemplate } from "../host-options.ts";
import type { IconName } from "./icons.tsx";

const TEMPLATE_ICONS: Readonly<Record<string, IconName>> = {
  sparkles: "sparkles",
  calendar: "calendar",
  refresh: "refresh",
  kanban: "kanban",
  network: "network",
  scale: "scale",
};

export function templateIcon(name: string): IconName {
  return Object.hasOwn(TEMPLATE_ICONS, name) ? (TEMPLATE_ICONS[name] ?? "layout") : "layout";
}

export interface TemplateTarget {
  handle: BoardHandle;
  insertContent: BoardOperations["insertContent"];
  notify: BoardOperations["notify"];
  readOnly: boolean;
  darkCanvas: boolean;
  closeOutline: () => void;
  /** Gives the board the focus the menu held, so its keys (Ctrl+Z first) reach it. */
  focusBoard: () => void;
}

export function applyTemplate(template: BoardTemplate, at: Point, target: TemplateTarget): void {
  if (target.readOnly) return;
  const fragment = template.createContent(target.darkCanvas ? "dark" : "light");
  if (fragment.elements.length === 0) {
    target.notify(`O modelo “${template.name}” não tem conteúdo para inserir.`, "error");
    return;
  }
  target.handle.suppressNextStylePanel();
  target.closeOutline();
  target.insertContent(fragment, { at, select: true });
  target.focusBoard();
  target.notify(`Modelo “${template.name}” adicionado e selecionado.`, "info");
}
