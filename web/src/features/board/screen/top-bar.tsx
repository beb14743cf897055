// The board screen's own top-bar actions: the add buttons, libraries, history, style painter, immersive and full screen;
// on narrow viewports two buttons opening the add and options sheets.
import {
  BookOpenIcon,
  BrushIcon,
  FileSymlinkIcon,
  HistoryIcon,
  LayoutTemplateIcon,
  LinkIcon,
  Maximize2Icon,
  Minimize2Icon,
  NetworkIcon,
  PanelTopCloseIcon,
  PanelTopOpenIcon,
  PlusIcon,
  SlidersHorizontalIcon,
  StickyNoteIcon,
  TypeIcon,
  SquareIcon,
} from "lucide-react";
import type { ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { Sheet, SheetContent, SheetDescription, SheetTitle } from "../../../ui/sheet";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../../ui/tooltip";
import { HOST_BAR_ATTRIBUTE, type PickerKind } from "./pickers";
import type { PlacementKind } from "./placement";

export interface TopBarState {
  readOnly: boolean;
  placing: PlacementKind | null;
  openPicker: PickerKind | null;
  hasTemplates: boolean;
  hasLibraries: boolean;
  librariesOpen: boolean;
  hasCheckpoints: boolean;
  /** Null when the route does not offer immersive mode. */
  immersive: boolean | null;
  fullScreen: boolean;
  painterArmed: boolean;
  selectedCount: number;
}

export interface TopBarActions {
  place: (kind: "card" | "mindmap" | "note" | "text") => void;
  togglePicker: (kind: PickerKind) => void;
  toggleLibraries: () => void;
  openCheckpoints: () => void;
  togglePainter: () => void;
  toggleImmersive: () => void;
  toggleFullScreen: () => void;
}

function HostButton({
  tooltip,
  hint,
  label,
  pressed,
  disabled,
  picker,
  onClick,
  children,
}: {
  tooltip: string;
  hint?: string;
  label?: string;
  pressed?: boolean;
  disabled?: boolean;
  picker?: PickerKind;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <Button
          variant="ghost"
          size="icon-sm"
          aria-label={label ?? tooltip}
          aria-pressed={pressed}
          disabled={disabled}
          data-picker-button={picker}
          className={cn(pressed && "bg-accent text-accent-foreground")}
          onClick={onClick}
        >
          {children}
        </Button>
      </TooltipTrigger>
      <TooltipContent>
        <span className="block">{tooltip}</span>
        {hint && <span className="block opacity-70">{hint}</span>}
      </TooltipContent>
    </Tooltip>
  );
}

export function PainterButton({ state, onToggle }: { state: TopBarState; onToggle: () => void }) {
  const tr = useTranslate();
  const single = state.selectedCount === 1;
  if (state.painterArmed) {
    return (
      <HostButton
        tooltip={tr("Aplicar estilo")}
        hint={tr("Clique em um elemento; clique aqui para cancelar")}
        label={tr("Cancelar aplicação de estilo")}
        pressed
        onClick={onToggle}
      >
        <BrushIcon />
      </HostButton>
    );
  }
  return (
    <HostButton
      tooltip={tr("Pincel de estilo")}
      hint={tr(single ? "Copia o estilo da seleção" : "Selecione um elemento")}
      label={tr(single ? "Copiar estilo do elemento selecionado" : "Selecione um elemento para copiar o estilo")}
      disabled={state.readOnly || !single}
      onClick={onToggle}
    >
      <BrushIcon />
    </HostButton>
  );
}

/** The actions on viewports wider than 760 px, after the presence badge. */
export function WideTopBar({ state, actions }: { state: TopBarState; actions: TopBarActions }) {
  const tr = useTranslate();
  return (
    <div {...{ [HOST_BAR_ATTRIBUTE]: "" }} className="flex items-center gap-0.5">
      {!state.readOnly && (
        <>
          <HostButton
            tooltip={tr("Adicionar cartão de texto")}
            pressed={state.placing === "card"}
            onClick={() => actions.place("card")}
          >
            <SquareIcon />
          </HostButton>
          <HostButton
            tooltip={tr("Adicionar mapa mental")}
            pressed={state.placing === "mindmap"}
            onClick={() => actions.place("mindmap")}
          >
            <NetworkIcon />
          </HostButton>
          <HostButton
            tooltip={tr("Adicionar referência")}
            hint={tr("Página, quadro ou coleção")}
            label={tr("Adicionar uma referência a página, quadro ou coleção")}
            pressed={state.openPicker === "reference"}
            picker="reference"
            onClick={() => actions.togglePicker("reference")}
          >
            <FileSymlinkIcon />
          </HostButton>
          <HostButton
            tooltip={tr("Adicionar link externo")}
            label={tr("Adicionar um link externo")}
            pressed={state.openPicker === "link"}
            picker="link"
            onClick={() => actions.togglePicker("link")}
          >
            <LinkIcon />
          </HostButton>
          {state.hasTemplates && (
            <HostButton
              tooltip={tr("Adicionar modelo")}
              hint={tr("Modelo ao quadro")}
              label={tr("Adicionar um modelo ao quadro")}
              pressed={state.openPicker === "template"}
              picker="template"
              onClick={() => actions.togglePicker("template")}
            >
              <LayoutTemplateIcon />
            </HostButton>
          )}
        </>
      )}
      {state.hasLibraries && (
        <Tooltip>
          <TooltipTrigger asChild>
            <Button variant="ghost" size="sm" aria-pressed={state.librariesOpen} onClick={actions.toggleLibraries}>
              <BookOpenIcon />
              {tr("Bibliotecas")}
            </Button>
          </TooltipTrigger>
          <TooltipContent>{tr(state.librariesOpen ? "Fechar bibliotecas" : "Abrir bibliotecas")}</TooltipContent>
        </Tooltip>
      )}
      {state.hasCheckpoints && (
        <HostButton tooltip={tr("Histórico de versões")} onClick={actions.openCheckpoints}>
          <HistoryIcon />
        </HostButton>
      )}
      <PainterButton state={state} onToggle={actions.togglePainter} />
      {state.immersive !== null &&
        (state.immersive ? (
          <HostButton tooltip={tr("Mostrar título do quadro")} onClick={actions.toggleImmersive}>
            <PanelTopOpenIcon />
          </HostButton>
        ) : (
          <HostButton
            tooltip={tr("Expandir área")}
            hint={tr("Para toda a área de conteúdo")}
            label={tr("Expandir para toda a área de conteúdo")}
            onClick={actions.toggleImmersive}
          >
            <PanelTopCloseIcon />
          </HostButton>
        ))}
      <HostButton tooltip={tr(state.fullScreen ? "Sair da tela cheia" : "Tela cheia")} onClick={actions.toggleFullScreen}>
        {state.fullScreen ? <Minimize2Icon /> : <Maximize2Icon />}
      </HostButton>
    </div>
  );
}

export type SheetKind = "add" | "options";

export function NarrowTopBar({ state, openSheet }: { state: TopBarState; openSheet: (sheet: SheetKind) => void }) {
  const tr = useTranslate();
  return (
    <div {...{ [HOST_BAR_ATTRIBUTE]: "" }} className="flex items-center gap-0.5">
      {!state.readOnly && (
        <Button variant="ghost" size="sm" aria-label={tr("Adicionar ao quadro")} onClick={() => openSheet("add")}>
          <PlusIcon />
          {tr("Adicionar")}
        </Button>
      )}
      <Button
        variant="ghost"
        size="icon-sm"
        aria-label={tr("Opções do quadro")}
        title={tr("Opções do quadro")}
        onClick={() => openSheet("options")}
      >
        <SlidersHorizontalIcon />
      </Button>
    </div>
  );
}

function SheetEntry({ icon, title, text, onClick }: { icon: ReactNode; title: string; text: string; onClick: () => void }) {
  return (
    <button
      type="button"
      className="flex items-center gap-3 rounded-md border px-3 py-2 text-left hover:bg-accent focus-visible:bg-accent focus-visible:outline-none"
      onClick={onClick}
    >
      <span aria-hidden className="text-muted-foreground [&_svg]:size-5">
        {icon}
      </span>
      <span className="flex flex-col">
        <span className="text-sm font-medium">{title}</span>
        <span className="text-xs text-muted-foreground">{text}</span>
      </span>
    </button>
  );
}

export function BoardSheets({
  sheet,
  state,
  actions,
  close,
  openLibraries,
}: {
  sheet: SheetKind | null;
  state: TopBarState;
  actions: TopBarActions;
  close: () => void;
  openLibraries: () => void;
}) {
  const tr = useTranslate();
  return (
    <Sheet open={sheet !== null} onOpenChange={(open) => !open && close()}>
      <SheetContent side="bottom" showCloseButton={false} className="max-h-[80vh] overflow-y-auto p-4">
        {sheet === "add" && (
          <>
            <SheetTitle>{tr("Adicionar ao quadro")}</SheetTitle>
            <SheetDescription>{tr("Escolha um item e toque no canvas para posicionar.")}</SheetDescription>
            <div className="grid grid-cols-2 gap-2">
              <SheetEntry
                icon={<SquareIcon />}
                title={tr("Cartão")}
                text={tr("Texto livre")}
                onClick={() => actions.place("card")}
              />
              <SheetEntry
                icon={<NetworkIcon />}
                title={tr("Mapa mental")}
                text={tr("Ideias conectadas")}
                onClick={() => actions.place("mindmap")}
              />
              <SheetEntry
                icon={<StickyNoteIcon />}
                title={tr("Nota")}
                text={tr("Adesivo rápido")}
                onClick={() => actions.place("note")}
              />
              <SheetEntry
                icon={<TypeIcon />}
                title={tr("Texto")}
                text={tr("Título solto")}
                onClick={() => actions.place("text")}
              />
              <SheetEntry
                icon={<FileSymlinkIcon />}
                title={tr("Referência")}
                text={tr("Página, quadro ou coleção")}
                onClick={() => actions.togglePicker("reference")}
              />
              <SheetEntry
                icon={<LinkIcon />}
                title={tr("Link externo")}
                text={tr("Site ou arquivo")}
                onClick={() => actions.togglePicker("link")}
              />
              {state.hasTemplates && (
                <SheetEntry
                  icon={<LayoutTemplateIcon />}
                  title={tr("Modelo")}
                  text={tr("Estrutura pronta")}
                  onClick={() => actions.togglePicker("template")}
                />
              )}
              {state.hasLibraries && (
                <SheetEntry
                  icon={<BookOpenIcon />}
                  title={tr("Bibliotecas")}
                  text={tr("Formas e cards prontos")}
                  onClick={openLibraries}
                />
              )}
            </div>
          </>
        )}
        {sheet === "options" && (
          <>
            <SheetTitle>{tr("Opções do quadro")}</SheetTitle>
            <SheetDescription>{tr("Histórico, área de trabalho e visualização.")}</SheetDescription>
            <div className="flex flex-col gap-2">
              {state.hasCheckpoints && (
                <SheetEntry
                  icon={<HistoryIcon />}
                  title={tr("Histórico de versões")}
                  text={tr("Ver e restaurar checkpoints")}
                  onClick={actions.openCheckpoints}
                />
              )}
              {state.immersive !== null &&
                (state.immersive ? (
                  <SheetEntry
                    icon={<PanelTopOpenIcon />}
                    title={tr("Mostrar título")}
                    text={tr("Voltar ao cabeçalho do quadro")}
                    onClick={actions.toggleImmersive}
                  />
                ) : (
                  <SheetEntry
                    icon={<PanelTopCloseIcon />}
                    title={tr("Ocultar título")}
                    text={tr("Liberar altura para o canvas")}
                    onClick={actions.toggleImmersive}
                  />
                ))}
              <SheetEntry
                icon={state.fullScreen ? <Minimize2Icon /> : <Maximize2Icon />}
                title={tr(state.fullScreen ? "Sair da tela cheia" : "Tela cheia")}
                text={tr("Usar toda a tela do aparelho")}
                onClick={actions.toggleFullScreen}
              />
            </div>
          </>
        )}
        <button type="button" className="mt-2 self-end text-sm underline" onClick={close}>
          {tr("Fechar")}
        </button>
      </SheetContent>
    </Sheet>
  );
}
