// The sections (frames) of an embedded board, its focus and the header texts that describe them.
import type { BoardScene } from "@vindra/board";

export interface BoardSection {
  id: string;
  label: string;
}

type Translate = (text: string, params?: Record<string, string | number>) => string;

export function boardSections(scene: BoardScene | null): BoardSection[] {
  if (!scene) return [];
  return scene.elements.flatMap((element) => (element.type === "frame" ? [{ id: element.id, label: element.label }] : []));
}

/** The focused section: the frame the block names, while it still exists. */
export function focusedSection(sections: readonly BoardSection[], frameId: string | null | undefined): BoardSection | null {
  return frameId ? (sections.find((section) => section.id === frameId) ?? null) : null;
}

export const sectionLabel = (section: BoardSection, tr: Translate): string => section.label.trim() || tr("Seção sem título");

export function embedSubtitle(sections: readonly BoardSection[], focus: BoardSection | null, tr: Translate): string {
  if (focus) return tr("Foco: {{value1}}", { value1: sectionLabel(focus, tr) });
  if (sections.length === 0) return tr("Quadro inteiro");
  return tr("Quadro inteiro · {{value1}} {{value2}}", {
    value1: sections.length,
    value2: tr(sections.length === 1 ? "seção" : "seções"),
  });
}

export function focusSelectLabel(sections: readonly BoardSection[], focus: BoardSection | null, tr: Translate): string {
  return tr("Foco do quadro: {{value1}}. {{value2}} {{value3}}", {
    value1: focus ? sectionLabel(focus, tr) : tr("Quadro inteiro"),
    value2: sections.length,
    value3: tr(sections.length === 1 ? "seção disponível" : "seções disponíveis"),
  });
}

/** The next list, or the current one when it names the same sections in the same order. */
export function sameSections(current: BoardSection[] | null, next: BoardSection[]): BoardSection[] {
  if (
    current &&
    current.length === next.length &&
    current.every((section, at) => section.id === next[at]?.id && section.label === next[at]?.label)
  ) {
    return current;
  }
  return next;
}
