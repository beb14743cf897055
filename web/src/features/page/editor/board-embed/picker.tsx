import { LayoutDashboardIcon, PlusIcon } from "lucide-react";
import { useMemo, useState } from "react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  useTranslate,
  type DocumentMetadata,
} from "../../outside";
import { filterCandidates, PICKER_SEARCH_AFTER, UNTITLED } from "./rules";

export interface BoardPickerProps {
  candidates: readonly DocumentMetadata[];
  creating: boolean;
  onPick: (board: DocumentMetadata) => void;
  onCreate: () => void;
  onClose: () => void;
}

/** The panel that chooses a board to show inside the page, or creates a new one under it. */
export function BoardPicker({ candidates, creating, onPick, onCreate, onClose }: BoardPickerProps) {
  const tr = useTranslate();
  const [query, setQuery] = useState("");
  const searchable = candidates.length > PICKER_SEARCH_AFTER;
  const shown = useMemo(
    () => (searchable ? filterCandidates(candidates, query, tr(UNTITLED)) : candidates),
    [candidates, query, searchable, tr],
  );
  const trimmed = query.trim();

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent data-board-picker="" className="sm:max-w-md" showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>{tr("Incorporar quadro")}</DialogTitle>
          <DialogDescription>{tr("Escolha um quadro para renderizar e editar dentro desta página.")}</DialogDescription>
        </DialogHeader>
        <Button type="button" variant="outline" className="justify-start" disabled={creating} onClick={onCreate}>
          <PlusIcon />
          {creating ? tr("Criando quadro…") : tr("Novo quadro dentro desta página")}
        </Button>
        {searchable && (
          <Input
            autoFocus
            type="search"
            aria-label={tr("Buscar quadro…")}
            placeholder={tr("Buscar quadro…")}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
        )}
        {shown.length === 0 ? (
          <p className="py-3 text-center text-sm text-muted-foreground" data-board-picker-empty="">
            {trimmed === ""
              ? tr("Nenhum quadro existente. Crie um novo acima.")
              : tr("Nenhum resultado para “{{value1}}”.", { value1: trimmed })}
          </p>
        ) : (
          <ul className="grid max-h-[260px] gap-0.5 overflow-y-auto" aria-label={tr("Quadros")}>
            {shown.map((board) => (
              <li key={board.id}>
                <button
                  type="button"
                  className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
                  onClick={() => onPick(board)}
                >
                  <LayoutDashboardIcon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
                  <span className="min-w-0 flex-1 truncate">{board.title || tr(UNTITLED)}</span>
                  <span className="text-xs text-muted-foreground">{tr("Quadro")}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
        <DialogFooter>
          <Button type="button" variant="ghost" onClick={onClose}>
            {tr("Fechar")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
