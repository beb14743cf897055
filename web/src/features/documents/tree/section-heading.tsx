import { useDroppable } from "@dnd-kit/core";
import { ChevronRightIcon, MoreHorizontalIcon, PlusIcon } from "lucide-react";
import type { MouseEvent } from "react";
import type { DocumentKind } from "@vindra/contract";
import { useLocale, useTranslate } from "../../../i18n/locale-context";
import { cn } from "../../../ui/cn";
import { useContextMenu } from "../../../ui/context-menu/context-menu-service";
import type { ContextMenuEntry } from "../../../ui/context-menu/entries";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../../ui/dropdown-menu";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../../ui/tooltip";
import { type Section, sectionDropId } from "@vindra/contract/hierarchy";

export interface SectionHeadingProps {
  section: Section;
  label: string;
  collapsed: boolean;
  /** Documents of the section that pass the filter, shown while collapsed. */
  count: number;
  canEdit: boolean;
  onToggle: () => void;
  onCreate: (kind: DocumentKind) => void;
  onTemplates?: () => void;
}

export function SectionHeading({
  section,
  label,
  collapsed,
  count,
  canEdit,
  onToggle,
  onCreate,
  onTemplates,
}: SectionHeadingProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { openContextMenu } = useContextMenu();
  const toggleLabel = collapsed ? t("contextMenu.expandSection") : t("contextMenu.collapseSection");
  const iconButton = "flex size-6 items-center justify-center rounded-sm text-muted-foreground hover:bg-accent";

  const onContextMenu = (event: MouseEvent) => {
    const creating: ContextMenuEntry[] = canEdit
      ? [
          { type: "label", id: "section-label", label },
          { type: "item", id: "section-create-page", label: t("nav.newPage"), onSelect: () => onCreate("page") },
          { type: "item", id: "section-create-board", label: t("nav.newBoard"), onSelect: () => onCreate("board") },
          {
            type: "item",
            id: "section-create-collection",
            label: t("nav.newCollection"),
            onSelect: () => onCreate("collection"),
          },
          ...(onTemplates
            ? [
                {
                  type: "item" as const,
                  id: "section-templates",
                  label: t("contextMenu.pageFromTemplate"),
                  onSelect: onTemplates,
                },
              ]
            : []),
          { type: "separator", id: "section-separator" },
        ]
      : [];
    openContextMenu(event, {
      ariaLabel: t("contextMenu.sectionActions"),
      items: [...creating, { type: "item", id: "section-toggle", label: toggleLabel, onSelect: onToggle }],
    });
  };

  return (
    <div
      data-section-heading={section}
      className="group/heading flex items-center gap-1 pt-3 pr-1 pb-1 pl-1"
      onContextMenu={onContextMenu}
    >
      <Tooltip>
        <TooltipTrigger asChild>
          <button
            type="button"
            aria-expanded={!collapsed}
            className="flex min-w-0 flex-1 items-center gap-1 rounded-sm px-1 py-0.5 text-xs font-semibold tracking-wide text-muted-foreground uppercase hover:text-foreground"
            onClick={onToggle}
          >
            <ChevronRightIcon aria-hidden className={cn("size-3 transition-transform", !collapsed && "rotate-90")} />
            <span className="truncate">{label}</span>
            {collapsed && count > 0 && <span className="ml-1 font-normal">{count}</span>}
          </button>
        </TooltipTrigger>
        <TooltipContent>{tr(collapsed ? "Expandir {{value1}}" : "Recolher {{value1}}", { value1: label })}</TooltipContent>
      </Tooltip>
      {canEdit && (
        <div className="flex items-center opacity-0 group-focus-within/heading:opacity-100 group-hover/heading:opacity-100 max-[760px]:opacity-100">
          <DropdownMenu>
            <Tooltip>
              <TooltipTrigger asChild>
                <DropdownMenuTrigger asChild>
                  <button type="button" aria-label={tr("Criar em {{value1}}", { value1: label })} className={iconButton}>
                    <PlusIcon className="size-3.5" />
                  </button>
                </DropdownMenuTrigger>
              </TooltipTrigger>
              <TooltipContent>{tr("Criar página, quadro ou coleção")}</TooltipContent>
            </Tooltip>
            <DropdownMenuContent className="w-48">
              <DropdownMenuItem onSelect={() => onCreate("page")}>{t("nav.newPage")}</DropdownMenuItem>
              <DropdownMenuItem onSelect={() => onCreate("board")}>{t("nav.newBoard")}</DropdownMenuItem>
              <DropdownMenuItem onSelect={() => onCreate("collection")}>{t("nav.newCollection")}</DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
          <DropdownMenu>
            <Tooltip>
              <TooltipTrigger asChild>
                <DropdownMenuTrigger asChild>
                  <button type="button" aria-label={tr("Opções de {{value1}}", { value1: label })} className={iconButton}>
                    <MoreHorizontalIcon className="size-3.5" />
                  </button>
                </DropdownMenuTrigger>
              </TooltipTrigger>
              <TooltipContent>{tr("Opções da seção")}</TooltipContent>
            </Tooltip>
            <DropdownMenuContent className="w-48">
              {onTemplates && (
                <>
                  <DropdownMenuItem onSelect={onTemplates}>{t("contextMenu.pageFromTemplate")}</DropdownMenuItem>
                  <DropdownMenuSeparator />
                </>
              )}
              <DropdownMenuItem onSelect={onToggle}>{toggleLabel}</DropdownMenuItem>
            </DropdownMenuContent>
          </DropdownMenu>
        </div>
      )}
    </div>
  );
}

/**
 * Where a drag drops a document at a section's root: laid over the section's heading while a drag runs, so it
 * takes no room of its own and shows only under the pointer.
 */
export function SectionDropZone({ section, label }: { section: Section; label: string }) {
  const tr = useTranslate();
  const { setNodeRef, isOver } = useDroppable({ id: sectionDropId(section), data: { type: "section", section } });
  return (
    <div
      ref={setNodeRef}
      data-section-drop={section}
      data-over={isOver || undefined}
      className="absolute inset-x-1 top-1 bottom-0 flex items-center justify-center rounded-md text-xs text-primary data-[over]:border data-[over]:border-dashed data-[over]:border-primary data-[over]:bg-background"
    >
      {isOver ? tr("Mover para {{value1}}", { value1: label }) : null}
    </div>
  );
}
