import { FileTextIcon, LayoutDashboardIcon, TableIcon } from "lucide-react";
import type { DocumentKind } from "@vindra/contract";
import { cn } from "../../ui/cn";

/** The document's emoji, or the icon of its kind. */
export function DocumentIcon({ kind, icon, className }: { kind: DocumentKind; icon: string | null; className?: string }) {
  if (icon) {
    return (
      <span aria-hidden className={cn("inline-flex size-4 shrink-0 items-center justify-center text-sm leading-none", className)}>
        {icon}
      </span>
    );
  }
  const Icon = kind === "board" ? LayoutDashboardIcon : kind === "collection" ? TableIcon : FileTextIcon;
  return <Icon aria-hidden className={cn("size-4 shrink-0 text-muted-foreground", className)} />;
}

/** The kind's word in a row's accessible name. */
export const KIND_WORDS: Record<DocumentKind, string> = { page: "página", board: "quadro", collection: "coleção" };
