import { useId, useState, type FormEvent } from "react";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { Input } from "../../../ui/input";
import { SelectField } from "../../../ui/select";
import { DialogField } from "../elements/dialogs/dialog-frame";
import { checkSelectionForm, flowMessage, librarySlug, NEW_LIBRARY, newLibraryId, type SelectionForm } from "./flows";

/* Saving the selected elements as an item of a library: of a new library of the workspace, or of one it has. */

export interface SaveSelectionTarget {
  id: string;
  name: string;
}

export interface SaveSelectionDialogProps {
  selectedCount: number;
  /** The workspace's own libraries and this browser's, in that order. */
  targets: readonly SaveSelectionTarget[];
  save: (form: SelectionForm) => Promise<void>;
  onClose: () => void;
}

const EMPTY: SelectionForm = {
  target: NEW_LIBRARY,
  newLibraryName: "",
  title: "",
  itemId: "",
  description: "",
  category: "",
  tags: "",
};

export default function SaveSelectionDialog({ selectedCount, targets, save, onClose }: SaveSelectionDialogProps) {
  const tr = useTranslate();
  const ids = {
    target: useId(),
    name: useId(),
    title: useId(),
    item: useId(),
    description: useId(),
    category: useId(),
    tags: useId(),
  };
  const [form, setForm] = useState<SelectionForm>(EMPTY);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState(false);
  const set = (change: Partial<SelectionForm>) => setForm((current) => ({ ...current, ...change }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    try {
      checkSelectionForm(form);
    } catch (failure) {
      setError(flowMessage(failure, tr("Não foi possível salvar a seleção.")));
      return;
    }
    setPending(true);
    try {
      await save(form);
      onClose();
    } catch (failure) {
      setError(flowMessage(failure, tr("Não foi possível salvar a seleção.")));
    } finally {
      setPending(false);
    }
  };

  const isNew = form.target === NEW_LIBRARY;
  const options = [
    { value: NEW_LIBRARY, label: tr("Nova biblioteca do espaço") },
    ...targets.map((target) => ({ value: target.id, label: `${target.name} (${target.id})` })),
  ];
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-lg" onKeyDown={(event) => event.stopPropagation()}>
        <DialogHeader>
          <DialogTitle>{tr("Salvar seleção como item")}</DialogTitle>
          <DialogDescription>
            {selectedCount} {tr(selectedCount === 1 ? "elemento será copiado" : "elementos serão copiados")}{" "}
            {tr("como fragmento. Só conexões internas são mantidas; referências e imagens privadas são recusadas.")}
          </DialogDescription>
        </DialogHeader>
        <form
          id="vd-save-selection"
          className="flex max-h-[60vh] flex-col gap-3 overflow-y-auto"
          onSubmit={(event) => void submit(event)}
          noValidate
        >
          {error ? (
            <p role="alert" className="text-sm text-destructive">
              {error}
            </p>
          ) : null}
          <DialogField id={ids.target} label={tr("Biblioteca destino")}>
            <SelectField id={ids.target} value={form.target} options={options} onValueChange={(target) => set({ target })} />
          </DialogField>
          {isNew ? (
            <DialogField id={ids.name} label={tr("Nome da nova biblioteca")}>
              <Input
                id={ids.name}
                value={form.newLibraryName}
                placeholder={tr("Ex.: Minha infra")}
                onChange={(event) => set({ newLibraryName: event.target.value })}
              />
            </DialogField>
          ) : null}
          <DialogField id={ids.title} label={tr("Título do item")}>
            <Input
              id={ids.title}
              value={form.title}
              maxLength={120}
              placeholder={tr("Ex.: API com cache")}
              onChange={(event) => {
                const title = event.target.value;
                setForm((current) => ({
                  ...current,
                  title,
                  // An id the person has not typed follows the title.
                  ...(current.itemId.trim() === "" || current.itemId === librarySlug(current.title)
                    ? { itemId: librarySlug(title, "") }
                    : {}),
                }));
              }}
            />
          </DialogField>
          <DialogField id={ids.item} label={tr("Id do item")}>
            <Input
              id={ids.item}
              value={form.itemId}
              maxLength={120}
              placeholder={tr("Ex.: api-com-cache")}
              onChange={(event) => set({ itemId: event.target.value })}
            />
          </DialogField>
          <DialogField id={ids.description} label={tr("Descrição (opcional)")}>
            <Input
              id={ids.description}
              value={form.description}
              maxLength={500}
              onChange={(event) => set({ description: event.target.value })}
            />
          </DialogField>
          <DialogField id={ids.category} label={tr("Categoria (opcional)")}>
            <Input
              id={ids.category}
              value={form.category}
              maxLength={60}
              onChange={(event) => set({ category: event.target.value })}
            />
          </DialogField>
          <DialogField id={ids.tags} label={tr("Tags separadas por vírgula (opcional)")}>
            <Input id={ids.tags} value={form.tags} onChange={(event) => set({ tags: event.target.value })} />
          </DialogField>
          {isNew ? (
            <p className="text-xs text-muted-foreground" data-testid="new-library-id">
              {tr("Será criada como")} <code>{newLibraryId(form.newLibraryName, form.title.trim())}</code>{" "}
              {tr("v1.0.0 no espaço.")}
            </p>
          ) : null}
        </form>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {tr("Cancelar")}
          </Button>
          <Button
            type="submit"
            form="vd-save-selection"
            disabled={selectedCount === 0 || pending}
            aria-busy={pending || undefined}
          >
            {tr("Salvar item")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
