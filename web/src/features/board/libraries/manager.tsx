import {
  assertLibraryCompatible,
  satisfiesVersionRange,
  type LibraryCatalogEntry,
  type LibraryManifest,
} from "@vindra/board/libraries";
import { BOARD_PRIVATE_LIBRARY_LIMIT } from "@vindra/contract";
import { lazy, Suspense, useState, type ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { Badge } from "../../../ui/badge";
import { Button } from "../../../ui/button";
import { ConfirmDialog } from "../../../ui/confirm-dialog";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { Input } from "../../../ui/input";
import { downloadText } from "../outside";
import type { LibrariesPanelProps } from "../screen/plugins";
import { flowMessage, libraryExport, saveSelection, type SelectionForm } from "./flows";
import type { BoardCatalog, BrowserLibraries, useLibraryWrites } from "./hooks";
import { itemCount, sourceLabel, type LibraryListEntry } from "./merged";
import { ToneDot } from "./tone";
import { textsMatch } from "./search";

/* The manager: the installed libraries with their actions, authoring (import, save selection) and the catalogue. */

const ImportLibraryDialog = lazy(() => import("./import-dialog"));
const SaveSelectionDialog = lazy(() => import("./save-selection-dialog"));

export interface LibraryManagerProps {
  workspaceId: string;
  libraries: readonly LibraryListEntry[];
  canManage: boolean;
  hidden: { hidden: ReadonlySet<string>; toggle: (id: string) => void };
  catalog: BoardCatalog;
  writes: ReturnType<typeof useLibraryWrites>;
  browser: BrowserLibraries;
  readOnly: boolean;
  selectedCount: number;
  readSelection: LibrariesPanelProps["readSelection"];
  onClose: () => void;
}

/** A newer release of the same library in the catalogue, else another one that is not yanked. */
export function catalogUpdate(entry: LibraryListEntry, catalog: readonly LibraryCatalogEntry[]): LibraryCatalogEntry | null {
  const { id, version } = entry.summary;
  const others = catalog.filter(
    (candidate) => candidate.id === id && candidate.version !== version && candidate.status !== "yanked",
  );
  return others.find((candidate) => satisfiesVersionRange(`>${version}`, candidate.version)) ?? others[0] ?? null;
}

function Section({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold">{title}</h3>
      {children}
    </section>
  );
}

export default function LibraryManager(props: LibraryManagerProps) {
  const tr = useTranslate();
  const { libraries, canManage, catalog, writes, browser } = props;
  const [message, setMessage] = useState<string | null>(null);
  const [pendingId, setPendingId] = useState<string | null>(null);
  const [removing, setRemoving] = useState<LibraryListEntry | null>(null);
  const [dialog, setDialog] = useState<"import" | "selection" | null>(null);
  const [catalogQuery, setCatalogQuery] = useState("");

  const run = async (id: string, action: () => Promise<unknown>, fallback: string) => {
    setMessage(null);
    setPendingId(id);
    try {
      await action();
    } catch (error) {
      setMessage(flowMessage(error, tr(fallback)));
    } finally {
      setPendingId(null);
    }
  };

  const exportLibrary = (entry: LibraryListEntry) => {
    try {
      const file = libraryExport(entry);
      downloadText(file.text, "application/json", file.fileName);
    } catch (error) {
      setMessage(flowMessage(error, tr("Não foi possível exportar a biblioteca.")));
    }
  };

  const saveBrowserLibrary = (id: string) => {
    const manifest = browser.libraries.find((library) => library.id === id);
    if (!manifest) return setMessage(tr("Esta biblioteca não está mais neste navegador."));
    if (!canManage) return setMessage(tr("Somente o owner pode salvar bibliotecas no espaço."));
    void run(
      id,
      async () => {
        await writes.savePrivate.mutateAsync(manifest);
        browser.remove(id);
      },
      "Não foi possível salvar no espaço.",
    );
  };

  const install = (entry: LibraryCatalogEntry) => {
    try {
      assertLibraryCompatible(entry);
    } catch (error) {
      return setMessage(flowMessage(error, tr("Não foi possível instalar a biblioteca.")));
    }
    void run(
      entry.id,
      () => writes.install.mutateAsync({ id: entry.id, version: entry.version }),
      "Não foi possível instalar a biblioteca.",
    );
  };

  const remove = (entry: LibraryListEntry) => {
    setRemoving(null);
    if (entry.isCustom) return browser.remove(entry.summary.id);
    void run(entry.summary.id, () => writes.remove.mutateAsync(entry.summary.id), "Não foi possível remover a biblioteca.");
  };

  const ownLibraries = libraries.filter((entry) => !entry.isDefault && !entry.isCustom && entry.summary.source === "private");
  const savePrivate = (manifest: LibraryManifest) => writes.savePrivate.mutateAsync(manifest);
  const saveSelected = (form: SelectionForm) =>
    saveSelection(form, {
      selection: props.readSelection(),
      canManage,
      privateLibraries: ownLibraries.flatMap((entry) => (entry.manifest ? [entry.manifest] : [])),
      browserLibraries: browser.libraries,
      savePrivate,
      putBrowserLibrary: browser.put,
    });

  const installedIds = new Set(libraries.map((entry) => entry.summary.id));
  const offered = catalog.entries.filter(
    (entry) =>
      entry.status !== "yanked" &&
      !installedIds.has(entry.id) &&
      textsMatch([entry.id, entry.name, entry.summary ?? "", ...(entry.tags ?? [])], catalogQuery),
  );
  const selectionHint =
    props.selectedCount > 0
      ? tr("Salvar {{value1}} {{value2}} como item", {
          value1: props.selectedCount,
          value2: tr(props.selectedCount === 1 ? "elemento" : "elementos"),
        })
      : tr("Selecione ao menos um elemento no quadro");

  return (
    <Dialog open onOpenChange={(open) => !open && props.onClose()}>
      <DialogContent className="max-h-[85vh] overflow-y-auto sm:max-w-2xl" onKeyDown={(event) => event.stopPropagation()}>
        <DialogHeader>
          <DialogTitle>{tr("Gerenciar bibliotecas")}</DialogTitle>
          <DialogDescription>{tr("Instale, ative, atualize, oculte ou remova bibliotecas deste espaço.")}</DialogDescription>
        </DialogHeader>
        {message ? (
          <p role="alert" className="text-sm text-destructive">
            {message}
          </p>
        ) : null}

        <Section title={`${tr("Instaladas")} (${libraries.length})`}>
          {libraries.length === 0 ? (
            <div className="text-sm">
              <strong>{tr("Nenhuma biblioteca instalada")}</strong>
              <p className="text-muted-foreground">{tr("Use o catálogo abaixo para adicionar a primeira.")}</p>
            </div>
          ) : (
            <ul className="flex flex-col divide-y rounded-md border">
              {libraries.map((entry) => (
                <InstalledRow
                  key={entry.summary.id}
                  entry={entry}
                  hidden={entry.isDefault && props.hidden.hidden.has(entry.summary.id)}
                  canManage={canManage}
                  pending={pendingId === entry.summary.id}
                  update={entry.summary.source === "catalog" && !entry.isDefault ? catalogUpdate(entry, catalog.entries) : null}
                  actions={{
                    export: () => exportLibrary(entry),
                    saveToWorkspace: () => saveBrowserLibrary(entry.summary.id),
                    remove: () => setRemoving(entry),
                    toggleHidden: () => props.hidden.toggle(entry.summary.id),
                    toggleEnabled: () =>
                      void run(
                        entry.summary.id,
                        () => writes.update.mutateAsync({ id: entry.summary.id, enabled: !entry.summary.enabled }),
                        "Não foi possível atualizar a biblioteca.",
                      ),
                    update: (version) =>
                      void run(
                        entry.summary.id,
                        () => writes.update.mutateAsync({ id: entry.summary.id, version }),
                        "Não foi possível atualizar a biblioteca.",
                      ),
                  }}
                />
              ))}
            </ul>
          )}
          <p className="text-xs text-muted-foreground">
            {tr("Remover ou desativar uma biblioteca não apaga os cards já inseridos no quadro.")}
          </p>
        </Section>

        {canManage ? (
          <Section title={tr("Autoria")}>
            <p className="text-xs text-muted-foreground">
              {tr(
                "Importe um arquivo .json validado ou salve a seleção atual como fragmento. O manifesto fica no espaço, visível para os membros, e só o owner altera ou remove. Até {{limit}} bibliotecas privadas por espaço.",
                { limit: BOARD_PRIVATE_LIBRARY_LIMIT },
              )}
            </p>
            <div className="flex flex-wrap gap-2">
              <Button size="sm" variant="outline" onClick={() => setDialog("import")}>
                {tr("Importar biblioteca")}
              </Button>
              <Button
                size="sm"
                variant="outline"
                title={selectionHint}
                disabled={props.selectedCount === 0 || props.readOnly}
                onClick={() => setDialog("selection")}
              >
                {`${tr("Salvar seleção (")}${props.selectedCount})`}
              </Button>
            </div>
          </Section>
        ) : null}

        <Section title={tr("Catálogo")}>
          {!catalog.configured ? (
            <div className="text-sm">
              <strong>{tr("Catálogo não configurado")}</strong>
              <p className="text-muted-foreground">{tr("As bibliotecas empacotadas continuam disponíveis na paleta.")}</p>
            </div>
          ) : (
            <CatalogList
              query={catalogQuery}
              setQuery={setCatalogQuery}
              catalog={catalog}
              offered={offered}
              canManage={canManage}
              pendingId={pendingId}
              install={install}
            />
          )}
        </Section>

        <ConfirmDialog
          open={removing !== null}
          onOpenChange={(open) => !open && setRemoving(null)}
          title={tr("Remover biblioteca?")}
          description={tr("{{value1}} sai da paleta. Os cards já inseridos no quadro continuam.", {
            value1: removing?.summary.name ?? "",
          })}
          confirmLabel={tr("Remover")}
          destructive
          onConfirm={() => removing && remove(removing)}
        />
        {dialog === "import" ? (
          <Suspense fallback={null}>
            <ImportLibraryDialog
              canManage={canManage}
              save={savePrivate}
              imported={(manifest) => browser.remove(manifest.id)}
              onClose={() => setDialog(null)}
            />
          </Suspense>
        ) : null}
        {dialog === "selection" ? (
          <Suspense fallback={null}>
            <SaveSelectionDialog
              selectedCount={props.selectedCount}
              targets={[
                ...ownLibraries.map((entry) => ({ id: entry.summary.id, name: entry.summary.name })),
                ...browser.libraries.map((library) => ({ id: library.id, name: library.name })),
              ]}
              save={saveSelected}
              onClose={() => setDialog(null)}
            />
          </Suspense>
        ) : null}
      </DialogContent>
    </Dialog>
  );
}

interface RowActions {
  export: () => void;
  saveToWorkspace: () => void;
  remove: () => void;
  toggleHidden: () => void;
  toggleEnabled: () => void;
  update: (version: string) => void;
}

function InstalledRow(props: {
  entry: LibraryListEntry;
  hidden: boolean;
  canManage: boolean;
  pending: boolean;
  update: LibraryCatalogEntry | null;
  actions: RowActions;
}) {
  const tr = useTranslate();
  const { entry, actions, pending } = props;
  const { summary } = entry;
  const count = itemCount(entry);
  const writeDisabled = !props.canManage || pending;
  const button = (label: string, onClick: () => void, disabled = false) => (
    <Button size="xs" variant="outline" disabled={disabled} onClick={onClick}>
      {label}
    </Button>
  );
  const enableButton = button(summary.enabled ? tr("Desativar") : tr("Ativar"), actions.toggleEnabled, writeDisabled);
  let buttons: ReactNode;
  if (entry.isCustom) {
    buttons = (
      <>
        {button(tr("Exportar"), actions.export)}
        {props.canManage ? button(pending ? tr("Enviando…") : tr("Salvar no espaço"), actions.saveToWorkspace, pending) : null}
        {button(tr("Remover"), actions.remove)}
      </>
    );
  } else if (entry.isDefault) {
    buttons = button(props.hidden ? tr("Mostrar") : tr("Ocultar"), actions.toggleHidden);
  } else if (summary.source === "private") {
    buttons = (
      <>
        {entry.manifest ? button(tr("Exportar"), actions.export) : null}
        {enableButton}
        {button(tr("Remover"), actions.remove, writeDisabled)}
      </>
    );
  } else {
    const update = props.update;
    buttons = (
      <>
        {update
          ? button(
              pending ? tr("Atualizando…") : tr("Atualizar {{value1}}", { value1: update.version }),
              () => actions.update(update.version),
              writeDisabled,
            )
          : null}
        {enableButton}
        {button(tr("Remover"), actions.remove, writeDisabled)}
      </>
    );
  }
  return (
    <li className="flex flex-col gap-1 p-3" data-library-id={summary.id}>
      <div className="flex flex-wrap items-center gap-2">
        <ToneDot id={summary.id} />
        <strong className="text-sm">{summary.name}</strong>
        {props.hidden ? <Badge variant="secondary">{tr("Oculta")}</Badge> : null}
        {entry.isCustom ? <Badge variant="secondary">{tr("Neste navegador")}</Badge> : null}
        {!entry.isCustom && !entry.isDefault && summary.source === "private" ? (
          <Badge variant="secondary">{tr("Do espaço")}</Badge>
        ) : null}
        {!entry.isCustom && !summary.enabled ? <Badge variant="outline">{tr("Desativada")}</Badge> : null}
      </div>
      <p className="text-xs text-muted-foreground">
        {`v${summary.version} · ${tr(sourceLabel(entry))} · ${count}${tr(count === 1 ? " item" : " itens")}`}
      </p>
      {summary.description ? <p className="text-sm">{summary.description}</p> : null}
      {props.hidden ? (
        <p className="text-xs text-muted-foreground">{tr("Oculta na paleta. Mostrar volta a exibir os itens.")}</p>
      ) : null}
      {!entry.manifest && !entry.error ? <p className="text-xs text-muted-foreground">{tr("Carregando itens…")}</p> : null}
      {entry.error ? <p className="text-xs text-destructive">{entry.error}</p> : null}
      <div className="flex flex-wrap gap-2">{buttons}</div>
    </li>
  );
}

function CatalogList(props: {
  query: string;
  setQuery: (query: string) => void;
  catalog: BoardCatalog;
  offered: readonly LibraryCatalogEntry[];
  canManage: boolean;
  pendingId: string | null;
  install: (entry: LibraryCatalogEntry) => void;
}) {
  const tr = useTranslate();
  const { catalog } = props;
  let body: ReactNode;
  if (catalog.isLoading) body = <p className="text-sm text-muted-foreground">{tr("Carregando catálogo…")}</p>;
  else if (catalog.error !== null && catalog.entries.length === 0) {
    body = <p className="text-sm text-destructive">{catalog.error || tr("Não foi possível carregar o catálogo.")}</p>;
  } else if (props.offered.length === 0) {
    body = (
      <div className="text-sm">
        <strong>{tr("Nenhuma biblioteca nova")}</strong>
        <p className="text-muted-foreground">{tr("Não há resultados para a busca ou todas já estão instaladas.")}</p>
      </div>
    );
  } else {
    body = (
      <ul className="flex flex-col divide-y rounded-md border">
        {props.offered.map((entry) => (
          <li key={`${entry.id}@${entry.version}`} className="flex gap-3 p-3">
            {entry.previewUrl ? (
              <img
                src={entry.previewUrl}
                alt=""
                loading="lazy"
                referrerPolicy="no-referrer"
                className="size-14 rounded-sm border object-cover"
              />
            ) : null}
            <div className="flex min-w-0 flex-1 flex-col gap-1">
              <div className="flex flex-wrap items-center gap-2">
                <strong className="text-sm">{entry.name}</strong>
                <Badge variant="secondary">{entry.publisher === "vindra" ? tr("Vindra") : tr("Comunidade")}</Badge>
                {entry.status === "deprecated" ? <Badge variant="outline">{tr("Obsoleta")}</Badge> : null}
              </div>
              {entry.summary ? <p className="text-sm">{entry.summary}</p> : null}
              <p className="text-xs text-muted-foreground">{`v${entry.version} · ${entry.license}`}</p>
            </div>
            {props.canManage ? (
              <Button size="xs" disabled={props.pendingId === entry.id} onClick={() => props.install(entry)}>
                {props.pendingId === entry.id ? tr("Instalando…") : tr("Instalar")}
              </Button>
            ) : (
              <Button size="xs" variant="outline" disabled>
                {tr("Pedir ao owner")}
              </Button>
            )}
          </li>
        ))}
      </ul>
    );
  }
  return (
    <div className="flex flex-col gap-2">
      <Input
        type="search"
        aria-label={tr("Buscar no catálogo")}
        placeholder={tr("Buscar no catálogo")}
        value={props.query}
        onChange={(event) => props.setQuery(event.target.value)}
      />
      {catalog.stale ? (
        <p className="text-xs text-muted-foreground">{tr("Catálogo desatualizado; usando a última cópia salva.")}</p>
      ) : null}
      {body}
    </div>
  );
}
