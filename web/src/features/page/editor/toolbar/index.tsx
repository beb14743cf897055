import type { Editor } from "@tiptap/core";
import { useEditorState } from "@tiptap/react";
import {
  AlignCenterIcon,
  AlignJustifyIcon,
  AlignLeftIcon,
  AlignRightIcon,
  BaselineIcon,
  BoldIcon,
  ChevronDownIcon,
  CodeIcon,
  EllipsisIcon,
  HighlighterIcon,
  ItalicIcon,
  LinkIcon,
  ListChecksIcon,
  ListIcon,
  ListOrderedIcon,
  PlusIcon,
  Redo2Icon,
  StrikethroughIcon,
  TableIcon,
  TypeIcon,
  UnderlineIcon,
  Undo2Icon,
} from "lucide-react";
import { useCallback, useRef, useState, useSyncExternalStore, type KeyboardEvent, type ReactNode } from "react";
import { cn, useTranslate } from "../../outside";
import {
  blockTypeLabel,
  clearFormatting,
  formattingFlags,
  historyFlags,
  run,
  subscribeHistory,
  setAlignment,
  setBlockKind,
  type Alignment,
  type BlockKind,
} from "../formatting";
import { INSERT_MENU_IDS, type SlashCommand } from "../slash";
import { ToolbarPopup } from "./popup";
import { HighlightChoices, PopupItem, TextColorChoices, TypographyChoices } from "./parts";
import { TableChoices } from "./table-menu";

export const BLOCK_KINDS: readonly { kind: BlockKind; label: string }[] = [
  { kind: "paragraph", label: "Texto" },
  { kind: "heading1", label: "Título 1" },
  { kind: "heading2", label: "Título 2" },
  { kind: "heading3", label: "Título 3" },
  { kind: "blockquote", label: "Citação" },
  { kind: "codeBlock", label: "Bloco de código" },
  { kind: "bulletList", label: "Lista com marcadores" },
  { kind: "orderedList", label: "Lista numerada" },
  { kind: "taskList", label: "Lista de tarefas" },
];

export const ALIGNMENTS: readonly { value: Alignment; label: string; icon: ReactNode }[] = [
  { value: "left", label: "Alinhar à esquerda", icon: <AlignLeftIcon /> },
  { value: "center", label: "Centralizar", icon: <AlignCenterIcon /> },
  { value: "right", label: "Alinhar à direita", icon: <AlignRightIcon /> },
  { value: "justify", label: "Justificar", icon: <AlignJustifyIcon /> },
];

interface ToolbarProps {
  editor: Editor;
  commands: readonly SlashCommand[];
  openLink?: () => void;
  openShortcuts: () => void;
}

/** Undo and redo as the editor's history allows them, followed between transactions too. */
function useHistoryFlags(editor: Editor): { canUndo: boolean; canRedo: boolean } {
  const subscribe = useCallback((listener: () => void) => subscribeHistory(editor, listener), [editor]);
  const bits = useSyncExternalStore(subscribe, () => {
    const { canUndo, canRedo } = historyFlags(editor.state);
    return (canUndo ? 1 : 0) | (canRedo ? 2 : 0);
  });
  return { canUndo: (bits & 1) !== 0, canRedo: (bits & 2) !== 0 };
}

/** The fixed toolbar: one tabbable item, arrows and Home/End move among the others. */
export function PageToolbar({ editor, commands, openLink, openShortcuts }: ToolbarProps) {
  const tr = useTranslate();
  const formatting = useEditorState({ editor, selector: ({ editor: current }) => formattingFlags(current) });
  const history = useHistoryFlags(editor);
  const flags = { ...formatting, ...history };
  const [lastFocused, setLastFocused] = useState<string | null>(null);
  const [open, setOpen] = useState<string | null>(null);
  const bar = useRef<HTMLDivElement>(null);

  const items = () => [...(bar.current?.querySelectorAll<HTMLElement>("[data-toolbar-item]:not([disabled])") ?? [])];
  const enabled = (id: string) => items().some((item) => item.dataset.toolbarItem === id);
  const tabbable =
    lastFocused !== null && (lastFocused !== "undo" || flags.canUndo) && (lastFocused !== "redo" || flags.canRedo)
      ? lastFocused
      : flags.canUndo
        ? "undo"
        : flags.canRedo
          ? "redo"
          : "block-type";

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    if (!["ArrowLeft", "ArrowRight", "Home", "End"].includes(event.key)) return;
    const list = items().filter((item) => item.offsetParent !== null);
    const at = list.indexOf(document.activeElement as HTMLElement);
    if (at < 0) return;
    event.preventDefault();
    const next =
      event.key === "Home"
        ? 0
        : event.key === "End"
          ? list.length - 1
          : (at + (event.key === "ArrowRight" ? 1 : list.length - 1)) % list.length;
    list[next]?.focus();
  };

  const close = useCallback((returnFocus = false) => {
    setOpen((current) => {
      if (returnFocus && current) bar.current?.querySelector<HTMLElement>(`[data-toolbar-item="${current}"]`)?.focus();
      return null;
    });
  }, []);

  const button = (
    id: string,
    label: string,
    icon: ReactNode,
    action: () => void,
    options: { active?: boolean; disabled?: boolean } = {},
  ) => (
    <ToolbarButton
      key={id}
      id={id}
      label={label}
      tabbable={tabbable === id}
      active={options.active}
      disabled={options.disabled}
      onClick={action}
    >
      {icon}
    </ToolbarButton>
  );

  const menu = (
    id: string,
    label: string,
    trigger: ReactNode,
    content: (close: () => void) => ReactNode,
    popupClass?: string,
  ) => (
    <ToolbarMenu
      key={id}
      id={id}
      label={label}
      tabbable={tabbable === id}
      open={open === id}
      setOpen={(next) => setOpen(next ? id : null)}
      onClose={close}
      popupClass={popupClass}
      trigger={trigger}
    >
      {content(() => close())}
    </ToolbarMenu>
  );

  const insertable = INSERT_MENU_IDS.map((id) => commands.find((command) => command.id === id)).filter(
    (command) => command !== undefined,
  );

  return (
    <div
      ref={bar}
      role="toolbar"
      aria-label={tr("Editor")}
      data-page-toolbar=""
      className="vd-page-toolbar sticky top-0 z-20 -mx-2 mb-3 flex flex-wrap items-center gap-0.5 rounded-lg border bg-background/95 p-1 backdrop-blur"
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        const id = (event.target as HTMLElement).dataset.toolbarItem;
        if (id && enabled(id)) setLastFocused(id);
      }}
    >
      <Group>
        {button("undo", tr("Desfazer"), <Undo2Icon />, () => run(editor, (c) => c.undo()), { disabled: !flags.canUndo })}
        {button("redo", tr("Refazer"), <Redo2Icon />, () => run(editor, (c) => c.redo()), { disabled: !flags.canRedo })}
      </Group>
      <Separator />
      <Group>
        {menu(
          "block-type",
          tr("Tipo de bloco"),
          <span className="flex items-center gap-1 px-1 text-sm">
            {tr(blockTypeLabel(flags))}
            <ChevronDownIcon className="size-3.5" />
          </span>,
          (done) =>
            BLOCK_KINDS.map(({ kind, label }) => (
              <PopupItem key={kind} active={flags[kind]} onSelect={() => (setBlockKind(editor, kind), done())}>
                {tr(label)}
              </PopupItem>
            )),
        )}
        {insertable.length > 0 &&
          menu(
            "insert",
            tr("Inserir bloco"),
            <PlusIcon />,
            (done) =>
              insertable.map((command) => (
                <PopupItem key={command.id} onSelect={() => (command.run({ editor }), done())}>
                  <span className="grid">
                    <span>{tr(command.title)}</span>
                    <span className="text-xs text-muted-foreground">{tr(command.description)}</span>
                  </span>
                </PopupItem>
              )),
            "w-72",
          )}
      </Group>
      <Separator />
      <Group>
        {button("bold", tr("Negrito"), <BoldIcon />, () => run(editor, (c) => c.toggleBold()), { active: flags.bold })}
        {button("italic", tr("Itálico"), <ItalicIcon />, () => run(editor, (c) => c.toggleItalic()), { active: flags.italic })}
        {button("underline", tr("Sublinhado"), <UnderlineIcon />, () => run(editor, (c) => c.toggleUnderline()), {
          active: flags.underline,
        })}
        {button("strike", tr("Tachado"), <StrikethroughIcon />, () => run(editor, (c) => c.toggleStrike()), {
          active: flags.strike,
        })}
        {button("code", tr("Código embutido"), <CodeIcon />, () => run(editor, (c) => c.toggleCode()), { active: flags.code })}
        {menu("text-color", tr("Cor do texto"), <BaselineIcon />, (done) => (
          <TextColorChoices editor={editor} close={done} />
        ))}
        {menu("highlight", tr("Destacar"), <HighlighterIcon />, (done) => (
          <HighlightChoices editor={editor} close={done} />
        ))}
        {openLink && button("link", tr("Adicionar link"), <LinkIcon />, openLink, { active: flags.link })}
        {menu(
          "alignment",
          tr("Alinhamento"),
          ALIGNMENTS.find((entry) => flags[`align${entry.value[0]!.toUpperCase()}${entry.value.slice(1)}` as "alignLeft"])
            ?.icon ?? <AlignLeftIcon />,
          (done) =>
            ALIGNMENTS.map((entry) => (
              <PopupItem
                key={entry.value}
                active={flags[`align${entry.value[0]!.toUpperCase()}${entry.value.slice(1)}` as "alignLeft"]}
                onSelect={() => (setAlignment(editor, entry.value), done())}
              >
                {entry.icon}
                {tr(entry.label)}
              </PopupItem>
            )),
        )}
      </Group>
      <Separator />
      <Group>
        {button("bullet-list", tr("Lista com marcadores"), <ListIcon />, () => run(editor, (c) => c.toggleBulletList()), {
          active: flags.bulletList,
        })}
        {button("ordered-list", tr("Lista numerada"), <ListOrderedIcon />, () => run(editor, (c) => c.toggleOrderedList()), {
          active: flags.orderedList,
        })}
        {button("task-list", tr("Lista de tarefas"), <ListChecksIcon />, () => run(editor, (c) => c.toggleTaskList()), {
          active: flags.taskList,
        })}
      </Group>
      <Separator />
      <Group>
        {menu("typography", tr("Tipografia"), <TypeIcon />, (done) => (
          <TypographyChoices editor={editor} close={done} />
        ))}
        {menu("table", tr("Tabela"), <TableIcon />, (done) => (
          <TableChoices editor={editor} inTable={flags.table} close={done} />
        ))}
        {menu("more-format", tr("Mais formatação"), <EllipsisIcon />, (done) => (
          <>
            <PopupItem active={flags.subscript} onSelect={() => (run(editor, (c) => c.toggleSubscript()), done())}>
              {tr("Subscrito")}
            </PopupItem>
            <PopupItem active={flags.superscript} onSelect={() => (run(editor, (c) => c.toggleSuperscript()), done())}>
              {tr("Sobrescrito")}
            </PopupItem>
            <PopupItem onSelect={() => (clearFormatting(editor), done())}>{tr("Limpar formatação")}</PopupItem>
            <PopupItem
              onSelect={() => {
                done();
                openShortcuts();
              }}
            >
              <span className="flex-1">{tr("Atalhos do editor")}</span>
              <kbd className="text-xs text-muted-foreground">Ctrl/⌘ /</kbd>
            </PopupItem>
          </>
        ))}
      </Group>
    </div>
  );
}

const Separator = () => <span aria-hidden className="mx-0.5 h-5 w-px bg-border" />;

/** Items that belong together: a narrow toolbar wraps between groups, never inside one. */
const Group = ({ children }: { children: ReactNode }) => (
  <div data-toolbar-group="" className="flex flex-nowrap items-center gap-0.5">
    {children}
  </div>
);

function ToolbarButton({
  id,
  label,
  tabbable,
  active,
  disabled,
  onClick,
  children,
  ...rest
}: {
  id: string;
  label: string;
  tabbable: boolean;
  active?: boolean;
  disabled?: boolean;
  onClick: () => void;
  children: ReactNode;
  "aria-haspopup"?: "menu" | "dialog";
  "aria-expanded"?: boolean;
  buttonRef?: React.Ref<HTMLButtonElement>;
}) {
  const { buttonRef, ...aria } = rest;
  return (
    <button
      ref={buttonRef}
      type="button"
      data-toolbar-item={id}
      aria-label={label}
      title={label}
      aria-pressed={active}
      disabled={disabled}
      tabIndex={tabbable ? 0 : -1}
      className={cn(
        "inline-flex h-8 min-w-[30px] items-center justify-center rounded-md px-1.5 text-foreground hover:bg-accent disabled:opacity-40 aria-pressed:bg-accent aria-pressed:text-primary [&_svg]:size-4",
      )}
      onMouseDown={(event) => event.preventDefault()}
      onClick={onClick}
      {...aria}
    >
      {children}
    </button>
  );
}

function ToolbarMenu({
  id,
  label,
  tabbable,
  open,
  setOpen,
  onClose,
  trigger,
  popupClass,
  children,
}: {
  id: string;
  label: string;
  tabbable: boolean;
  open: boolean;
  setOpen: (open: boolean) => void;
  onClose: (returnFocus: boolean) => void;
  trigger: ReactNode;
  popupClass?: string;
  children: ReactNode;
}) {
  const anchor = useRef<HTMLButtonElement>(null);
  return (
    <>
      <ToolbarButton
        id={id}
        label={label}
        tabbable={tabbable}
        aria-haspopup="menu"
        aria-expanded={open}
        buttonRef={anchor}
        onClick={() => setOpen(!open)}
      >
        {trigger}
      </ToolbarButton>
      {open && (
        <ToolbarPopup anchor={anchor} label={label} onClose={onClose} className={popupClass}>
          {children}
        </ToolbarPopup>
      )}
    </>
  );
}
