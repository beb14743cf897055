import { useQuery } from "@tanstack/react-query";
import { Link } from "@tanstack/react-router";
import { CalendarDaysIcon, KanbanIcon, PlusIcon, SettingsIcon, Table2Icon, type LucideIcon } from "lucide-react";
import { useState } from "react";
import {
  Button,
  ConfirmDialog,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
  Input,
  Label,
  Popover,
  PopoverContent,
  PopoverTrigger,
  useLocale,
  useNotice,
  useTranslate,
  viewPagesQuery,
  type CollectionField,
  type CollectionViewConfig,
  type CollectionViewLayout,
  type CollectionViewState,
} from "../outside";
import { ChoiceSelect } from "./choice-select";
import { convertedConfig, embeddingPagesList, firstFieldOfKind, pageCountText, VIEW_NAME_MAX } from "./view-rules";

export const LAYOUT_ICONS: Readonly<Record<CollectionViewLayout, LucideIcon>> = {
  table: Table2Icon,
  kanban: KanbanIcon,
  calendar: CalendarDaysIcon,
};

/** Layout names on tabs and in the convert dialog. */
export const LAYOUT_LABELS: Readonly<Record<CollectionViewLayout, string>> = {
  table: "Tabela",
  kanban: "Kanban",
  calendar: "Calendário",
};

/** Layout names and descriptions in the new-view chooser. */
const NEW_VIEW_LAYOUTS: readonly { layout: CollectionViewLayout; label: string; description: string }[] = [
  { layout: "table", label: "Tabela", description: "Linhas e colunas, como uma planilha." },
  { layout: "kanban", label: "Quadro", description: "Cartões agrupados por uma seleção." },
  { layout: "calendar", label: "Calendário", description: "Registros posicionados por uma data." },
];

export interface NewViewInput {
  name: string;
  layout: CollectionViewLayout;
  config: CollectionViewConfig;
}

/** "Nova visão": a layout, a name and the field it needs; starts from the current view's filters and sort. */
export function NewViewPopover(props: {
  view: CollectionViewState;
  fields: readonly CollectionField[];
  onCreate: (input: NewViewInput) => Promise<boolean>;
}) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { notify } = useNotice();
  const [open, setOpen] = useState(false);
  const [layout, setLayout] = useState<CollectionViewLayout>("table");
  const [name, setName] = useState("");
  const selects = props.fields.filter((field) => field.kind === "select");
  const dates = props.fields.filter((field) => field.kind === "date");
  const [groupFieldId, setGroupFieldId] = useState<string | null>(null);
  const [dateFieldId, setDateFieldId] = useState<string | null>(null);
  const reset = (next: boolean) => {
    if (next) {
      setLayout("table");
      setName("");
      setGroupFieldId(firstFieldOfKind(props.fields, "select")?.id ?? null);
      setDateFieldId(firstFieldOfKind(props.fields, "date")?.id ?? null);
    }
    setOpen(next);
  };
  const create = async () => {
    if (layout === "kanban" && groupFieldId === null) return notify(tr("O quadro precisa de um campo de seleção para agrupar."));
    if (layout === "calendar" && dateFieldId === null)
      return notify(tr("O calendário precisa de um campo de data para posicionar."));
    const label = tr(NEW_VIEW_LAYOUTS.find((entry) => entry.layout === layout)!.label);
    const saved = await props.onCreate({
      name: (name.trim() || label).slice(0, VIEW_NAME_MAX),
      layout,
      config: {
        visibleFieldIds: props.view.config.visibleFieldIds,
        filter: props.view.config.filter,
        sort: props.view.config.sort,
        groupFieldId: layout === "kanban" ? groupFieldId : null,
        dateFieldId: layout === "calendar" ? dateFieldId : null,
      },
    });
    if (saved) setOpen(false);
  };
  const placeholder = tr(NEW_VIEW_LAYOUTS.find((entry) => entry.layout === layout)!.label);
  return (
    <Popover open={open} onOpenChange={reset}>
      <PopoverTrigger asChild>
        <Button type="button" size="sm" variant="ghost">
          <PlusIcon className="size-4" />
          {tr("Nova visão")}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-96">
        <h3 className="font-medium">{tr("Adicionar uma nova visão")}</h3>
        <p className="text-sm text-muted-foreground">{tr("A nova visão começa com os filtros e a ordenação atuais.")}</p>
        <div role="radiogroup" aria-label={tr("Layout")} className="mt-3 grid grid-cols-3 gap-2">
          {NEW_VIEW_LAYOUTS.map((entry) => {
            const Icon = LAYOUT_ICONS[entry.layout];
            const disabled =
              (entry.layout === "kanban" && selects.length === 0) || (entry.layout === "calendar" && dates.length === 0);
            return (
              <button
                key={entry.layout}
                type="button"
                role="radio"
                aria-checked={layout === entry.layout}
                disabled={disabled}
                title={disabled ? tr("Sem campo compatível na coleção") : undefined}
                className="flex flex-col items-start gap-1 rounded-md border p-2 text-left text-xs aria-checked:border-primary disabled:opacity-50"
                onClick={() => setLayout(entry.layout)}
              >
                <Icon className="size-4" aria-hidden />
                <span className="font-medium">{tr(entry.label)}</span>
                <span className="text-muted-foreground">{tr(entry.description)}</span>
              </button>
            );
          })}
        </div>
        <Label className="mt-3 flex flex-col items-start gap-1">
          {tr("Nome da visão")}
          <Input
            maxLength={VIEW_NAME_MAX}
            placeholder={placeholder}
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => event.key === "Enter" && void create()}
          />
        </Label>
        {layout === "kanban" && (
          <Label className="mt-2 flex flex-col items-start gap-1">
            {tr("Agrupar por")}
            <ChoiceSelect
              aria-label={tr("Agrupar por")}
              placeholder={tr("Escolha o campo de seleção")}
              value={groupFieldId ?? undefined}
              options={selects.map((field) => ({ value: field.id, label: field.label }))}
              onValueChange={setGroupFieldId}
            />
          </Label>
        )}
        {layout === "calendar" && (
          <Label className="mt-2 flex flex-col items-start gap-1">
            {tr("Posicionar por")}
            <ChoiceSelect
              aria-label={tr("Posicionar por")}
              placeholder={tr("Escolha o campo de data")}
              value={dateFieldId ?? undefined}
              options={dates.map((field) => ({ value: field.id, label: field.label }))}
              onValueChange={setDateFieldId}
            />
          </Label>
        )}
        <div className="mt-3 flex justify-end gap-2">
          <Button type="button" size="sm" variant="outline" onClick={() => setOpen(false)}>
            {t("common.cancel")}
          </Button>
          <Button type="button" size="sm" onClick={() => void create()}>
            {tr("Criar visão")}
          </Button>
        </div>
      </PopoverContent>
    </Popover>
  );
}

export interface ViewOptionsMenuProps {
  workspaceId: string;
  collectionId: string;
  view: CollectionViewState;
  viewCount: number;
  fields: readonly CollectionField[];
  onRename: (name: string) => Promise<boolean>;
  onConvert: (layout: CollectionViewLayout, config: CollectionViewConfig) => Promise<boolean>;
  onDelete: () => Promise<boolean>;
}

type ViewDialog =
  { kind: "rename" } | { kind: "pages" } | { kind: "convert"; layout: CollectionViewLayout } | { kind: "delete" } | null;

/** "Opções da visão": rename, the pages embedding it, convert to another layout, delete. */
export function ViewOptionsMenu(props: ViewOptionsMenuProps) {
  const tr = useTranslate();
  const { t } = useLocale();
  const { view } = props;
  const [dialog, setDialog] = useState<ViewDialog>(null);
  const [name, setName] = useState(view.name);
  const [busy, setBusy] = useState(false);
  const pages = useQuery(viewPagesQuery(props.workspaceId, props.collectionId, view.id));
  const pageList = pages.data?.pages ?? [];
  const hasSelect = firstFieldOfKind(props.fields, "select") !== null;
  const hasDate = firstFieldOfKind(props.fields, "date") !== null;
  const close = () => setDialog(null);
  const run = async (action: () => Promise<boolean>) => {
    setBusy(true);
    const done = await action();
    setBusy(false);
    if (done) close();
  };
  const untitled = t("common.untitled");
  const deleteDescription = () => {
    if (pageList.length === 0) return tr("Nenhuma página usa esta visão. Os registros não são excluídos.");
    const { names, more } = embeddingPagesList(
      pageList.map((page) => page.title),
      untitled,
    );
    return tr(
      "Usada em {{value1}}: {{value2}}{{value3}}. Essas páginas passam a mostrar um aviso de visão indisponível. Os registros não são excluídos.",
      {
        value1: pageCountText(pageList.length, tr),
        value2: names,
        value3: more,
      },
    );
  };
  return (
    <>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button type="button" size="icon-sm" variant="ghost" aria-label={tr("Opções da visão")}>
            <SettingsIcon className="size-4" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem
            onSelect={() => {
              setName(view.name);
              setDialog({ kind: "rename" });
            }}
          >
            {tr("Renomear visão")}
          </DropdownMenuItem>
          <DropdownMenuItem disabled={pages.isPending} onSelect={() => setDialog({ kind: "pages" })}>
            {tr("Usada em")} {pageCountText(pageList.length, tr)}
          </DropdownMenuItem>
          <DropdownMenuSeparator />
          {view.layout !== "kanban" && hasSelect && (
            <DropdownMenuItem onSelect={() => setDialog({ kind: "convert", layout: "kanban" })}>
              {tr("Converter para Quadro")}
            </DropdownMenuItem>
          )}
          {view.layout !== "calendar" && hasDate && (
            <DropdownMenuItem onSelect={() => setDialog({ kind: "convert", layout: "calendar" })}>
              {tr("Converter para calendário")}
            </DropdownMenuItem>
          )}
          {view.layout !== "table" && (
            <DropdownMenuItem onSelect={() => setDialog({ kind: "convert", layout: "table" })}>
              {tr("Converter para tabela")}
            </DropdownMenuItem>
          )}
          {props.viewCount > 1 && (
            <>
              <DropdownMenuSeparator />
              <DropdownMenuItem variant="destructive" onSelect={() => setDialog({ kind: "delete" })}>
                {tr("Excluir visão")}
              </DropdownMenuItem>
            </>
          )}
        </DropdownMenuContent>
      </DropdownMenu>
      {dialog?.kind === "rename" && (
        <Dialog open onOpenChange={(open) => !open && close()}>
          <DialogContent>
            <DialogTitle>{tr("Renomear visão")}</DialogTitle>
            <DialogDescription>{tr("O nome aparece no seletor de visões e nas páginas que a usam.")}</DialogDescription>
            <Input
              aria-label={tr("Nome da visão")}
              maxLength={VIEW_NAME_MAX}
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={(event) => event.key === "Enter" && name.trim() !== "" && void run(() => props.onRename(name.trim()))}
            />
            <DialogFooter>
              <Button type="button" variant="outline" onClick={close}>
                {t("common.cancel")}
              </Button>
              <Button
                type="button"
                disabled={name.trim() === "" || busy}
                onClick={() => void run(() => props.onRename(name.trim()))}
              >
                {t("common.save")}
              </Button>
            </DialogFooter>
          </DialogContent>
        </Dialog>
      )}
      {dialog?.kind === "pages" && (
        <Dialog open onOpenChange={(open) => !open && close()}>
          <DialogContent>
            <DialogTitle>{tr("Páginas que usam esta visão")}</DialogTitle>
            <DialogDescription>{tr("A mesma visão aparece em outras páginas com filtros próprios.")}</DialogDescription>
            {pages.isPending ? (
              <p className="text-sm text-muted-foreground">{t("common.loading")}</p>
            ) : pageList.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                {tr("Nenhuma página embute esta visão ainda. Use o editor de páginas para inserir uma visão da coleção.")}
              </p>
            ) : (
              <ul className="flex flex-col gap-1">
                {pageList.map((page) => (
                  <li key={page.documentId}>
                    <Link
                      to="/w/$workspaceId/d/$documentId"
                      params={{ workspaceId: props.workspaceId, documentId: page.documentId }}
                      onClick={close}
                      className="underline-offset-2 hover:underline"
                    >
                      {page.title || untitled}
                    </Link>
                  </li>
                ))}
              </ul>
            )}
          </DialogContent>
        </Dialog>
      )}
      {dialog?.kind === "convert" && (
        <ConfirmDialog
          open
          onOpenChange={(open) => !open && close()}
          title={tr("Converter para {{value1}}?", { value1: tr(LAYOUT_LABELS[dialog.layout]) })}
          description={
            pageList.length > 0
              ? tr("A visão muda para todos que a usam ({{value1}}). Filtros e ordenação são mantidos.", {
                  value1: pageCountText(pageList.length, tr),
                })
              : tr("Filtros e ordenação são mantidos.")
          }
          confirmLabel={tr("Converter visão")}
          busy={busy}
          closeOnConfirm={false}
          onConfirm={() => void run(() => props.onConvert(dialog.layout, convertedConfig(view, props.fields, dialog.layout)))}
        />
      )}
      {dialog?.kind === "delete" && (
        <ConfirmDialog
          open
          destructive
          onOpenChange={(open) => !open && close()}
          title={tr("Excluir esta visão?")}
          description={deleteDescription()}
          confirmLabel={tr("Excluir visão")}
          busy={busy}
          closeOnConfirm={false}
          onConfirm={() => void run(props.onDelete)}
        />
      )}
    </>
  );
}
