import { CalendarIcon, HashIcon, Link2Icon, ListIcon, SigmaIcon, SquareCheckIcon, TypeIcon, type LucideIcon } from "lucide-react";
import type { CollectionFieldKind } from "../outside";

const FIELD_KIND_ICONS: Readonly<Record<CollectionFieldKind, LucideIcon>> = {
  text: TypeIcon,
  number: HashIcon,
  date: CalendarIcon,
  checkbox: SquareCheckIcon,
  select: ListIcon,
  relation: Link2Icon,
  // Computed fields share one icon.
  formula: SigmaIcon,
  rollup: SigmaIcon,
};

/** The icon of a field kind. */
export function fieldKindIcon(kind: CollectionFieldKind): LucideIcon {
  return FIELD_KIND_ICONS[kind];
}
