import { useNavigate } from "@tanstack/react-router";
import { SearchIcon, XIcon } from "lucide-react";
import type { DocumentMetadata } from "@vindra/contract";
import { useTranslate } from "../../i18n/locale-context";
import { Button } from "../../ui/button";
import { Dialog, DialogClose, DialogContent, DialogDescription, DialogTitle } from "../../ui/dialog";
import type { QuickAction } from "./quick-actions";
import { SearchPaletteBody } from "./search-palette-body";
import { usePalette } from "./use-palette";

export interface SearchPaletteDialogProps {
  workspaceId: string;
  docs: readonly DocumentMetadata[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialQuery?: string;
  quickActions?: readonly QuickAction[];
}

/**
 * "Busca e comandos": the workspace's palette. The shell creates it anew for each initial query; its query,
 * filters and active row live as long as it does.
 */
export function SearchPaletteDialog({
  workspaceId,
  docs,
  open,
  onOpenChange,
  initialQuery = "",
  quickActions = [],
}: SearchPaletteDialogProps) {
  const tr = useTranslate();
  const navigate = useNavigate();
  const palette = usePalette({
    workspaceId,
    initialQuery,
    enabled: open,
    quickActions,
    onOpenResult: (document) => {
      onOpenChange(false);
      void navigate({ to: "/w/$workspaceId/d/$documentId", params: { workspaceId, documentId: document.id } });
    },
    onRunAction: (action) => {
      onOpenChange(false);
      action.run();
    },
  });
  const { inputRef } = palette;

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        showCloseButton={false}
        className="flex max-h-[calc(100vh-2rem)] max-w-[min(620px,calc(100%-2rem))] flex-col gap-0 overflow-hidden p-0 sm:max-w-[min(620px,calc(100%-2rem))]"
        onOpenAutoFocus={(event) => {
          event.preventDefault();
          inputRef.current?.focus();
          inputRef.current?.select();
        }}
      >
        <div className="flex items-start gap-3 border-b px-4 py-3">
          <SearchIcon aria-hidden className="mt-0.5 size-4 text-muted-foreground" />
          <div className="flex min-w-0 flex-1 flex-col gap-0.5">
            <DialogTitle>{tr("Busca e comandos")}</DialogTitle>
            <DialogDescription className="text-xs">{tr("Encontre documentos ou execute uma ação rápida.")}</DialogDescription>
          </div>
          <DialogClose asChild>
            <Button type="button" variant="ghost" size="icon-sm" aria-label={tr("Fechar busca e comandos")}>
              <XIcon />
            </Button>
          </DialogClose>
        </div>
        <SearchPaletteBody {...palette.body} documents={docs} />
      </DialogContent>
    </Dialog>
  );
}
