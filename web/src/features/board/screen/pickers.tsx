// The add menu's pickers: a document to reference, an external link, a board template.
import { normaliseExternalUrl } from "@vindra/board";
import type { DocumentMetadata } from "@vindra/contract";
import { FileTextIcon, LayoutDashboardIcon, TableIcon, XIcon } from "lucide-react";
import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { Input } from "../../../ui/input";
import { Label } from "../../../ui/label";
import type { PlacementRequest } from "./placement";
import type { BoardTemplateChoice } from "./plugins";

export type PickerKind = "reference" | "link" | "template";

/** Marks the area whose pointer presses keep a picker open: the top bar's host actions and the pickers. */
export const HOST_BAR_ATTRIBUTE = "data-board-host-bar";

/** Closes the open picker on a press outside the host bar and on Escape, which gives the focus back to its button. */
export function usePickerDismissal(open: PickerKind | null, close: () => void) {
  const closeRef = useRef(close);
  closeRef.current = close;
  useEffect(() => {
    if (!open) return;
    const onPointer = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest(`[${HOST_BAR_ATTRIBUTE}]`)) return;
      closeRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      closeRef.current();
      document.querySelector<HTMLElement>(`[data-picker-button="${open}"]`)?.focus();
    };
    document.addEventListener("pointerdown", onPointer, true);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("pointerdown", onPointer, true);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [open]);
}

function PickerShell({
  title,
  closeLabel,
  text,
  onClose,
  children,
}: {
  title: string;
  closeLabel: string;
  text: ReactNode;
  onClose: () => void;
  children: ReactNode;
}) {
  const headingId = useId();
  return (
    <section
      {...{ [HOST_BAR_ATTRIBUTE]: "" }}
      role="dialog"
      aria-labelledby={headingId}
      className="vd-board-picker pointer-events-auto absolute top-14 right-3 z-40 flex max-h-[70vh] w-80 max-w-[calc(100%-1.5rem)] flex-col gap-2 overflow-hidden rounded-lg border bg-popover p-3 text-popover-foreground shadow-lg"
    >
      <header className="flex items-center justify-between gap-2">
        <h2 id={headingId} className="text-sm font-semibold">
          {title}
        </h2>
        <Button variant="ghost" size="icon-sm" aria-label={closeLabel} title={closeLabel} onClick={onClose}>
          <XIcon />
        </Button>
      </header>
      <p className="text-xs text-muted-foreground">{text}</p>
      {children}
    </section>
  );
}

const KIND_ICONS = { page: FileTextIcon, board: LayoutDashboardIcon, collection: TableIcon } as const;
const KIND_TEXTS = { page: "Página", board: "Quadro", collection: "Coleção — visão somente leitura" } as const;

export function ReferencePicker({
  documents,
  boardId,
  onChoose,
  onClose,
}: {
  documents: readonly DocumentMetadata[];
  boardId: string;
  onChoose: (request: PlacementRequest) => void;
  onClose: () => void;
}) {
  const tr = useTranslate();
  const options = documents.filter((document) => document.id !== boardId);
  return (
    <PickerShell
      title={tr("Adicionar referência")}
      closeLabel={tr("Fechar seletor de referência")}
      text={tr("Escolha uma página, quadro ou coleção para inserir no canvas.")}
      onClose={onClose}
    >
      {options.length === 0 ? (
        <p className="text-sm">{tr("Crie outra página ou quadro primeiro.")}</p>
      ) : (
        <ul className="-mx-1 flex flex-col overflow-y-auto">
          {options.map((document) => {
            const Icon = KIND_ICONS[document.kind];
            return (
              <li key={document.id}>
                <button
                  type="button"
                  className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
                  onClick={() =>
                    onChoose(
                      document.kind === "collection"
                        ? { kind: "collection-view", collectionId: document.id }
                        : { kind: "reference", documentId: document.id, documentKind: document.kind },
                    )
                  }
                >
                  {document.icon ? (
                    <span aria-hidden>{document.icon}</span>
                  ) : (
                    <Icon aria-hidden className="size-4 text-muted-foreground" />
                  )}
                  <span className="min-w-0 flex-1 truncate">{document.title.trim() || tr("Sem título")}</span>
                  <span className="shrink-0 text-xs text-muted-foreground">{tr(KIND_TEXTS[document.kind])}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </PickerShell>
  );
}

export function LinkPicker({ onChoose, onClose }: { onChoose: (request: PlacementRequest) => void; onClose: () => void }) {
  const tr = useTranslate();
  const [url, setUrl] = useState("");
  const [title, setTitle] = useState("");
  const [error, setError] = useState<string | null>(null);
  const urlId = useId();
  const titleId = useId();
  const errorId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const normalised = normaliseExternalUrl(url);
    if (!normalised) {
      setError(tr("Informe uma URL http(s) válida."));
      return;
    }
    onChoose({ kind: "external-link", url: normalised, title: title.trim() });
    setUrl("");
    setTitle("");
  };
  return (
    <PickerShell
      title={tr("Adicionar link externo")}
      closeLabel={tr("Fechar seletor de link externo")}
      text={tr("Cole a URL de um site, documento ou ferramenta externa.")}
      onClose={onClose}
    >
      <form className="flex flex-col gap-2" onSubmit={submit} noValidate>
        <Label htmlFor={urlId}>{tr("URL")}</Label>
        <Input
          id={urlId}
          type="url"
          inputMode="url"
          spellCheck={false}
          autoFocus
          placeholder="https://exemplo.com"
          value={url}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          onChange={(event) => {
            setUrl(event.target.value);
            setError(null);
          }}
        />
        <Label htmlFor={titleId}>{tr("Título (opcional)")}</Label>
        <Input
          id={titleId}
          maxLength={200}
          placeholder={tr("Ex.: Guia da marca")}
          value={title}
          onChange={(event) => {
            setTitle(event.target.value);
            setError(null);
          }}
        />
        {error && (
          <p id={errorId} role="alert" className="text-xs text-destructive">
            {error}
          </p>
        )}
        <Button type="submit" size="sm">
          {tr("Inserir no quadro")}
        </Button>
      </form>
    </PickerShell>
  );
}

export function TemplatePicker({
  templates,
  narrow,
  onChoose,
  onClose,
}: {
  templates: readonly BoardTemplateChoice[];
  narrow: boolean;
  onChoose: (request: PlacementRequest) => void;
  onClose: () => void;
}) {
  const tr = useTranslate();
  return (
    <PickerShell
      title={tr("Adicionar modelo")}
      closeLabel={tr("Fechar seletor de modelo")}
      text={`${tr("O modelo entra selecionado;")} ${tr(narrow ? "toque" : "clique")} ${tr("no canvas para posicionar.")}`}
      onClose={onClose}
    >
      <ul className="-mx-1 flex flex-col overflow-y-auto">
        {templates.map((template) => (
          <li key={template.id}>
            <button
              type="button"
              className="flex w-full flex-col items-start rounded-md px-2 py-1.5 text-left hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
              onClick={() => onChoose({ kind: "template", templateId: template.id, name: template.name })}
            >
              <span className="text-sm">{template.name}</span>
              <span className="text-xs text-muted-foreground">{template.description}</span>
            </button>
          </li>
        ))}
      </ul>
    </PickerShell>
  );
}
