import type { ReactNode } from "react";

/** A command the workspace shell offers in its palette beside the search. */
export interface QuickAction {
  readonly id: string;
  readonly label: string;
  readonly description?: string;
  readonly keywords?: readonly string[];
  readonly icon?: ReactNode;
  /** Shortcut hint shown in a key cap, e.g. "Ctrl K". */
  readonly shortcut?: string;
  readonly run: () => void;
}

/** Accents and case do not matter when matching actions: "configuracoes" finds "Configurações". */
export function foldText(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLocaleLowerCase("pt-BR");
}

function labelScore(label: string, query: string): number {
  if (label === query) return 0;
  if (label.startsWith(query)) return 1;
  if (label.includes(query)) return 2;
  return 3;
}

/**
 * The actions to show for a query: every word of the query must appear in the action's label, description or
 * keywords; the rest are ordered by how well the label alone matches, ties keeping the given order.
 */
export function rankQuickActions<T extends QuickAction>(actions: readonly T[], query: string): T[] {
  const folded = foldText(query).trim();
  if (folded === "") return [...actions];
  const words = folded.split(/\s+/);
  return actions
    .map((action, position) => ({ action, position }))
    .filter(({ action }) => {
      const haystack = foldText([action.label, action.description ?? "", ...(action.keywords ?? [])].join(" "));
      return words.every((word) => haystack.includes(word));
    })
    .map((entry) => ({ ...entry, score: labelScore(foldText(entry.action.label), folded) }))
    .sort((a, b) => a.score - b.score || a.position - b.position)
    .map(({ action }) => action);
}
