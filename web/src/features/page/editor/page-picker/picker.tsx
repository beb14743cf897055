import { FileTextIcon, LayoutDashboardIcon, PlusIcon, TableIcon } from "lucide-react";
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
import { filterCandidates, PICKER_SEARCH_AFTER, UNTITLED, type PagePickerKind } from "./rules";

export interface PagePickerProps {
  kind: PagePickerKind;
  candidates: readonly DocumentMetadata[];
  onPick: (document: DocumentMetadata) => void;
  onClose: () => void;
  /** The board form's "new board under this page", with its busy flag. */
  create?: { busy: boolean; run: () => void };
}

const TEXTS = {
  reference: {
    title: "Inserir referência",
    description: "Escolha um documento para conectar a esta página.",
    search: "Buscar documento…",
    empty: "Crie outra página ou quadro primeiro.",
  },
  board: {
    title: "Incorporar quadro",
    description: "Escolha um quadro para renderizar e editar dentro desta página.",
    search: "Buscar quadro…",
    empty: "Nenhum quadro existente. Crie um novo acima.",
  },
} as const;

/** The panel that chooses a document for the page to point at (a reference) or to show inside it (a board). */
/** How each kind of document is shown in the list. */
const KIND_FACES = {
  page: { icon: FileTextIcon, word: "Página" },
  board: { icon: LayoutDashboardIcon, word: "Quadro" },
  collection: { icon: TableIcon, word: "Coleção" },
} as const;

export function PagePicker({ kind, candidates, onPick, onClose, create }: PagePickerProps) {
  const tr = useTranslate();
  const texts = TEXTS[kind];
  const [query, setQuery] = useState("");
  const searchable = candidates.length > PICKER_SEARCH_AFTER;
  const shown = useMemo(
    () => (searchable ? filterCandidates(candidates, query, tr(UNTITLED)) : candidates),
    [candidates, query, searchable, tr],
  );
  const trimmed = query.trim();

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent data-page-picker={kind} className="sm:max-w-md" showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>{tr(texts.title)}</DialogTitle>
          <DialogDescription>{tr(texts.description)}</DialogDescription>
        </DialogHeader>
        {create !== undefined && (
          <Button type="button" variant="outline" className="justify-start" disabled={create.busy} onClick={create.run}>
            <PlusIcon />
            {create.busy ? tr("Criando quadro…") : tr("Novo quadro dentro desta página")}
          </Button>
        )}
        {searchable && (
          <Input
            autoFocus
            type="search"
            aria-label={tr(texts.search)}
            placeholder={tr(texts.search)}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
        )}
        {shown.length === 0 ? (
          <p className="py-3 text-center text-sm text-muted-foreground" data-page-picker-empty="">
            {trimmed === "" ? tr(texts.empty) : tr("Nenhum resultado para “{{value1}}”.", { value1: trimmed })}
          </p>
        ) : (
          <ul className="grid max-h-[260px] gap-0.5 overflow-y-auto" aria-label={tr(texts.title)}>
            {shown.map((document) => {
              const { icon: Icon, word } = KIND_FACES[document.kind];
              return (
                <li key={document.id}>
                  <button
                    type="button"
                    className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
                    onClick={() => onPick(document)}
                  >
                    <Icon aria-hidden className="size-4 shrink-0 text-muted-foreground" />
                    <span className="min-w-0 flex-1 truncate">{document.title || tr(UNTITLED)}</span>
                    <span className="text-xs text-muted-foreground">{tr(word)}</span>
                  </button>
                </li>
              );
            })}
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
