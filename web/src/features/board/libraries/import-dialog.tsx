import type { LibraryManifest } from "@vindra/board/libraries";
import { useId, useState } from "react";
import { useTranslate } from "../../../i18n";
import { Button } from "../../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../../ui/dialog";
import { FilePicker } from "../../../ui/file-picker";
import { flowMessage, readLibraryFile } from "./flows";

/* Importing a library file into the workspace: the file is read and checked whole before anything changes. */

export interface ImportLibraryDialogProps {
  canManage: boolean;
  /** Saves the manifest as the workspace's own library. */
  save: (manifest: LibraryManifest) => Promise<unknown>;
  /** After a successful import: the browser's library of the same id is dropped. */
  imported: (manifest: LibraryManifest) => void;
  onClose: () => void;
}

export default function ImportLibraryDialog({ canManage, save, imported, onClose }: ImportLibraryDialogProps) {
  const tr = useTranslate();
  const fieldId = useId();
  const [fileName, setFileName] = useState<string | null>(null);
  const [manifest, setManifest] = useState<LibraryManifest | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [pending, setPending] = useState(false);

  const choose = async (file: File | undefined) => {
    setFileName(file?.name ?? null);
    setManifest(null);
    setError(null);
    if (!file) return;
    try {
      setManifest(await readLibraryFile(file));
    } catch (failure) {
      setError(flowMessage(failure, tr("Arquivo de biblioteca inválido.")));
    }
  };

  const submit = async () => {
    if (!manifest) return;
    if (!canManage) {
      setError(tr("Somente o owner pode salvar bibliotecas no espaço."));
      return;
    }
    setPending(true);
    setError(null);
    try {
      await save(manifest);
      imported(manifest);
      onClose();
    } catch (failure) {
      setError(flowMessage(failure, tr("Não foi possível importar.")));
    } finally {
      setPending(false);
    }
  };

  const count = manifest?.items.length ?? 0;
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="sm:max-w-md">
        <DialogHeader>
          <DialogTitle>{tr("Importar biblioteca")}</DialogTitle>
          <DialogDescription>
            {tr("Escolha um arquivo")} <code>.json</code>{" "}
            {tr("de biblioteca. O arquivo é validado por completo antes de entrar na paleta;")}{" "}
            <strong>{tr("nada muda em caso de erro.")}</strong>{" "}
            {tr("A biblioteca fica no espaço e os membros podem inserir os itens.")}
          </DialogDescription>
        </DialogHeader>
        <div className="flex flex-col gap-1">
          <label htmlFor={fieldId} className="text-sm font-medium">
            {tr("Arquivo da biblioteca")}
          </label>
          <FilePicker id={fieldId} accept=".json,application/json" fileName={fileName} onFile={(file) => void choose(file)} />
        </div>
        {error ? (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        ) : null}
        {manifest ? (
          <dl
            className="vd-library-file grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 rounded-md border p-3 text-sm"
            data-testid="library-file"
          >
            <dt className="text-muted-foreground">{manifest.name}</dt>
            <dd>v{manifest.version}</dd>
            <dt className="text-muted-foreground">{manifest.id}</dt>
            <dd>
              {count} {tr(count === 1 ? "item" : "itens")}
            </dd>
            <dt className="sr-only">{tr("Licença")}</dt>
            <dd className="col-span-2 text-muted-foreground">{manifest.license}</dd>
          </dl>
        ) : null}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            {tr("Cancelar")}
          </Button>
          <Button disabled={!manifest || pending} aria-busy={pending || undefined} onClick={() => void submit()}>
            {pending ? tr("Importando…") : tr("Importar")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
