import { useQueryClient } from "@tanstack/react-query";
import { FileTextIcon, XIcon } from "lucide-react";
import { useRef, useState } from "react";
import {
  Button,
  cacheEffects,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  FilePicker,
  importCollectionCsv,
  Label,
  Spinner,
  useLocale,
  useNotice,
  useTranslate,
  type ImportCollectionCsvResult,
} from "../outside";
import { CSV_BYTES_MAX, CSV_ROWS_MAX, csvImportFailure, csvSizeRefusal, LatestFileReader } from "./csv-file";

export interface CollectionCsvImportDialogProps {
  workspaceId: string;
  collectionId: string;
  open: boolean;
  onDone?: (result: ImportCollectionCsvResult) => void;
  onClose: () => void;
}

interface ChosenFile {
  name: string;
  size: number;
  text: string | null;
}

/** Imports a CSV file into the collection: the file is checked and read here, the rows matched by the service. */
export function CollectionCsvImportDialog(props: CollectionCsvImportDialogProps) {
  const { workspaceId, collectionId } = props;
  const tr = useTranslate();
  const { formatBytes, formatNumber } = useLocale();
  const client = useQueryClient();
  const { notify } = useNotice();
  const reader = useRef(new LatestFileReader());
  // Raised when the dialog closes, so an import answering afterwards does not fill a dialog opened again.
  const session = useRef(0);
  const [file, setFile] = useState<ChosenFile | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<ImportCollectionCsvResult | null>(null);
  const [busy, setBusy] = useState(false);

  const clearFile = () => {
    reader.current.cancel();
    setFile(null);
  };

  const close = () => {
    session.current += 1;
    clearFile();
    setError(null);
    setResult(null);
    props.onClose();
  };

  const choose = async (chosen: File | undefined) => {
    setError(null);
    setResult(null);
    if (chosen === undefined) return clearFile();
    const refusal = csvSizeRefusal(chosen.size, formatBytes);
    if (refusal !== null) {
      clearFile();
      setError(tr(refusal.text, refusal.values));
      return;
    }
    setFile({ name: chosen.name, size: chosen.size, text: null });
    const read = await reader.current.read(chosen);
    if (read === null) return;
    if ("failed" in read) {
      setFile(null);
      setError(tr("Não foi possível ler o arquivo. Selecione um CSV de texto."));
      return;
    }
    setFile({ name: chosen.name, size: chosen.size, text: read.text });
  };

  const submit = async () => {
    if (file?.text == null || busy) return;
    const mine = session.current;
    setBusy(true);
    setError(null);
    try {
      const answer = await importCollectionCsv(workspaceId, collectionId, file.text);
      const rejected = answer.rejected.length;
      notify(
        tr("{{value1}} registro(s) importado(s){{value2}}", {
          value1: answer.created,
          value2: rejected > 0 ? tr("; {{value1}} rejeitado(s).", { value1: rejected }) : ".",
        }),
        rejected > 0 ? "info" : "success",
      );
      void cacheEffects.csvImported(client, workspaceId, collectionId);
      props.onDone?.(answer);
      if (mine === session.current) {
        setResult(answer);
        clearFile();
      }
    } catch (failure) {
      const message = csvImportFailure(failure, tr("Não foi possível importar o CSV."));
      if (mine === session.current) setError(message);
      else notify(message);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog open={props.open} onOpenChange={(open) => !open && close()}>
      <DialogContent className="sm:max-w-[560px]">
        <DialogTitle>{tr("Importar CSV")}</DialogTitle>
        <DialogDescription>
          {tr("As colunas do arquivo precisam corresponder aos campos ativos da coleção. A coluna Título é opcional.")}
        </DialogDescription>
        <p className="text-sm text-muted-foreground">
          {tr("Use um arquivo de até")} {formatBytes(CSV_BYTES_MAX)} {tr("e")} {formatNumber(CSV_ROWS_MAX)}{" "}
          {tr("linhas. As células vazias são ignoradas.")}
        </p>
        <div className="flex flex-col gap-1.5">
          <Label htmlFor="collection-csv-file">{tr("Arquivo CSV")}</Label>
          <FilePicker
            id="collection-csv-file"
            accept=".csv,text/csv"
            disabled={busy}
            fileName={file?.name ?? null}
            onFile={(chosen) => void choose(chosen)}
          />
        </div>
        {file && (
          <div data-csv-file="" className="flex items-center gap-2 rounded-md border px-2 py-1.5 text-sm">
            <FileTextIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden />
            <span className="min-w-0 flex-1 truncate">{file.name}</span>
            <span className="text-muted-foreground">{formatBytes(file.size)}</span>
            {file.text === null && <Spinner className="size-3.5" />}
            <Button
              type="button"
              size="icon-xs"
              variant="ghost"
              aria-label={tr("Remover arquivo")}
              disabled={busy}
              onClick={clearFile}
            >
              <XIcon />
            </Button>
          </div>
        )}
        {error !== null && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
        {result && <ImportResult result={result} />}
        <DialogFooter>
          <Button type="button" variant="outline" onClick={close}>
            {tr("Fechar")}
          </Button>
          <Button type="button" disabled={file?.text == null || busy} onClick={() => void submit()}>
            {busy && <Spinner className="size-3.5" />}
            {busy ? tr("Importando…") : tr("Importar")}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

function ImportResult({ result }: { result: ImportCollectionCsvResult }) {
  const tr = useTranslate();
  const { formatNumber } = useLocale();
  const rejected = result.rejected.length;
  return (
    <div data-csv-result="" className="flex flex-col gap-2 text-sm">
      <p role="status">
        {formatNumber(result.created)} {result.created === 1 ? tr("registro criado") : tr("registros criados")} {tr("de")}{" "}
        {formatNumber(result.totalRows)} {result.totalRows === 1 ? tr("linha") : tr("linhas")}.{" "}
        {rejected === 0
          ? tr("Nenhuma linha rejeitada.")
          : `${formatNumber(rejected)} ${rejected === 1 ? tr("linha rejeitada") : tr("linhas rejeitadas")}.`}
      </p>
      {rejected > 0 && (
        <div className="max-h-60 overflow-y-auto rounded-md border">
          <table className="w-full text-left text-sm">
            <caption className="sr-only">{tr("Linhas rejeitadas na importação")}</caption>
            <thead className="sticky top-0 bg-muted">
              <tr>
                <th scope="col" className="px-2 py-1 font-medium">
                  {tr("Linha")}
                </th>
                <th scope="col" className="px-2 py-1 font-medium">
                  {tr("Motivo")}
                </th>
              </tr>
            </thead>
            <tbody>
              {result.rejected.map((entry) => (
                <tr key={entry.row} className="border-t">
                  <td className="px-2 py-1 tabular-nums">{entry.row}</td>
                  <td className="px-2 py-1">{entry.message}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}
