import type { DocumentMetadata } from "@vindra/contract";
import type { UpdateDocumentInput } from "../../api/writes";

/* The rules of the appearance dialog: its icon palette, the pick that clears, and what a save sends. */

export const ICON_PALETTE = [
  "📄",
  "📝",
  "📌",
  "📚",
  "🗂️",
  "📅",
  "✅",
  "🎯",
  "🚀",
  "💡",
  "🧠",
  "🔍",
  "📊",
  "📈",
  "🛠️",
  "🧩",
  "🌱",
  "🧭",
  "⚖️",
  "❤️",
  "⭐",
  "🔥",
  "🏁",
  "🔒",
  "🔔",
  "🧪",
  "🎨",
  "💬",
  "🌍",
  "🏠",
] as const;

export type PageWidth = "standard" | "full";

export interface AppearanceChoice {
  /** Empty for none. */
  icon: string;
  width: PageWidth;
}

export const initialChoice = (document: Pick<DocumentMetadata, "icon" | "pageWidth">): AppearanceChoice => ({
  icon: document.icon ?? "",
  width: document.pageWidth === "full" ? "full" : "standard",
});

/** Picking the chosen emoji again clears it. */
export const pickIcon = (chosen: string, picked: string): string => (chosen === picked ? "" : picked);

/**
 * The update a save sends: the icon (null for none), the width for pages only, and the document's version as
 * it stands when saving, so an update that landed while the dialog was open (a title save) is no conflict.
 */
export function appearanceUpdate(
  document: Pick<DocumentMetadata, "id" | "kind">,
  choice: AppearanceChoice,
  version: number,
): UpdateDocumentInput {
  return {
    documentId: document.id,
    icon: choice.icon === "" ? null : choice.icon,
    ...(document.kind === "page" ? { pageWidth: choice.width } : {}),
    version,
  };
}
