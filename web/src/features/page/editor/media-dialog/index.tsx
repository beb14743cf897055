import type { Editor } from "@tiptap/core";
import { useCallback, useMemo, useRef, useState, type FormEvent } from "react";
import { safeLinkHref } from "../../model";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  FilePicker,
  formatBytes,
  IMAGE_ACCEPT,
  Input,
  isApiRequestError,
  isMediaError,
  Label,
  MAX_INPUT_BYTES,
  prepareImageFile,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  uploadImage,
  useLocale,
  useTranslate,
  altFromFileName,
  type PreparedImage,
} from "../../outside";
import { UI_EVENT } from "../meta";
import { imageAddress, normaliseLinkAddress } from "./rules";

type Mode = { kind: "link"; current: string | null } | { kind: "image" };

export type DialogValue =
  { kind: "link"; value: string } | { kind: "image"; url: string; prepared: (PreparedImage & { name: string }) | null };

/** Applies the dialog's value to the editor; answers a display text on failure, null on success. */
async function applyValue(
  editor: Editor | null,
  value: DialogValue,
  target: { workspaceId: string; documentId: string },
  tr: (text: string) => string,
): Promise<string | null> {
  if (!editor || editor.isDestroyed) return tr("O editor ainda não está pronto.");
  if (value.kind === "link") {
    const chain = editor.chain().focus().setMeta(UI_EVENT, "media-dialog").extendMarkRange("link");
    if (value.value.trim() === "") {
      chain.unsetLink().run();
      return null;
    }
    const href = normaliseLinkAddress(value.value);
    if (href === null || safeLinkHref(href) === null) return tr("Informe uma URL http ou https válida.");
    chain.setLink({ href }).run();
    return null;
  }
  if (value.prepared) {
    try {
      const asset = await uploadImage(target.workspaceId, value.prepared.src, target.documentId);
      const attrs = {
        assetId: asset.id,
        width: value.prepared.width,
        height: value.prepared.height,
        alt: altFromFileName(value.prepared.name),
      };
      editor.chain().focus().setMeta(UI_EVENT, "media-dialog").insertContent({ type: "image", attrs }).run();
      return null;
    } catch (error) {
      return isMediaError(error)
        ? tr(error.message)
        : isApiRequestError(error)
          ? error.message
          : tr("Não foi possível enviar a imagem.");
    }
  }
  if (value.url.trim() === "") return tr("Escolha um arquivo ou informe uma URL.");
  const src = imageAddress(value.url);
  if (src === null) return tr("Informe uma URL http ou https válida ou envie uma imagem.");
  editor.chain().focus().setMeta(UI_EVENT, "media-dialog").insertContent({ type: "image", attrs: { src } }).run();
  return null;
}

function MediaDialog({
  mode,
  onClose,
  apply,
}: {
  mode: Mode;
  onClose: () => void;
  apply: (value: DialogValue) => Promise<string | null>;
}) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const [url, setUrl] = useState(mode.kind === "link" ? (mode.current ?? "") : "");
  const [tab, setTab] = useState("url");
  const [prepared, setPrepared] = useState<(PreparedImage & { name: string }) | null>(null);
  const [preparing, setPreparing] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const choose = async (file: File | undefined) => {
    if (!file) return;
    setError(null);
    setPreparing(true);
    try {
      setPrepared({ ...(await prepareImageFile(file)), name: file.name });
    } catch (failure) {
      setPrepared(null);
      setError(isMediaError(failure) ? tr(failure.message) : tr("Não foi possível ler a imagem."));
    } finally {
      setPreparing(false);
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setBusy(true);
    const value: DialogValue =
      mode.kind === "link"
        ? { kind: "link", value: url }
        : { kind: "image", url: tab === "url" ? url : "", prepared: tab === "file" ? prepared : null };
    const failure = await apply(value);
    setBusy(false);
    if (failure === null) onClose();
    else setError(failure);
  };

  const working = busy || preparing;
  return (
    <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent data-media-dialog="" className="sm:max-w-md">
        <form onSubmit={(event) => void submit(event)} className="grid gap-4">
          <DialogHeader>
            <DialogTitle>{mode.kind === "link" ? tr("Adicionar link") : tr("Adicionar imagem")}</DialogTitle>
            <DialogDescription>
              {mode.kind === "link"
                ? tr("Cole o endereço do link. Deixe em branco para remover o link do trecho selecionado.")
                : tr("Envie uma imagem otimizada ou cole o endereço de uma imagem da web.")}
            </DialogDescription>
          </DialogHeader>
          {mode.kind === "link" ? (
            <div className="grid gap-1.5">
              <Label htmlFor="vd-media-url">{tr("URL")}</Label>
              <Input id="vd-media-url" autoFocus value={url} onChange={(event) => setUrl(event.target.value)} />
            </div>
          ) : (
            <Tabs value={tab} onValueChange={setTab}>
              <TabsList aria-label={tr("Origem da imagem")}>
                <TabsTrigger value="url">{tr("URL")}</TabsTrigger>
                <TabsTrigger value="file">{tr("Enviar arquivo")}</TabsTrigger>
              </TabsList>
              <TabsContent value="url" className="grid gap-1.5 pt-2">
                <Label htmlFor="vd-media-url">{tr("URL")}</Label>
                <Input
                  id="vd-media-url"
                  autoFocus
                  placeholder="https://exemplo.com/imagem.png"
                  value={url}
                  onChange={(event) => setUrl(event.target.value)}
                />
              </TabsContent>
              <TabsContent value="file" className="grid gap-2 pt-2">
                <Label htmlFor="vd-media-file">{preparing ? tr("Otimizando imagem…") : tr("Escolher imagem")}</Label>
                <FilePicker
                  id="vd-media-file"
                  accept={IMAGE_ACCEPT}
                  disabled={working}
                  fileName={prepared?.name ?? null}
                  onFile={(file) => void choose(file)}
                />
                <p className="text-xs text-muted-foreground">
                  {tr("PNG, JPG, WebP ou GIF · até")} {formatBytes(MAX_INPUT_BYTES, locale)}
                </p>
                {preparing && <p className="text-xs">{tr("Redimensionando e comprimindo…")}</p>}
                {prepared && !preparing && (
                  <figure className="grid gap-1">
                    <img
                      src={prepared.src}
                      alt={tr("Prévia da imagem escolhida")}
                      className="max-h-40 rounded border object-contain"
                    />
                    <figcaption className="text-xs text-muted-foreground">
                      {prepared.width}×{prepared.height} · {formatBytes(prepared.bytes, locale)} {tr("depois de otimizada")}
                    </figcaption>
                  </figure>
                )}
              </TabsContent>
            </Tabs>
          )}
          {error && (
            <p role="alert" className="text-sm text-destructive">
              {error}
            </p>
          )}
          <DialogFooter>
            {mode.kind === "link" && mode.current !== null && (
              <Button
                type="button"
                variant="ghost"
                disabled={busy}
                onClick={() =>
                  void apply({ kind: "link", value: "" }).then((failure) => (failure === null ? onClose() : setError(failure)))
                }
              >
                {tr("Remover link")}
              </Button>
            )}
            <Button type="button" variant="outline" disabled={busy} onClick={onClose}>
              {tr("Cancelar")}
            </Button>
            <Button type="submit" disabled={working}>
              {mode.kind === "link" ? tr("Aplicar link") : tr("Inserir imagem")}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

/** The page's image and link dialog: the flows that open it and the element that shows it. */
export function useMediaDialog(workspaceId: string, documentId: string) {
  const tr = useTranslate();
  const [open, setOpen] = useState<{ editor: Editor; mode: Mode } | null>(null);
  const target = useRef({ workspaceId, documentId });
  target.current = { workspaceId, documentId };
  const openImageDialog = useCallback((editor: Editor) => setOpen({ editor, mode: { kind: "image" } }), []);
  const openLinkDialog = useCallback((editor: Editor) => {
    const href: unknown = editor.getAttributes("link").href;
    setOpen({ editor, mode: { kind: "link", current: typeof href === "string" && href !== "" ? href : null } });
  }, []);
  const flows = useMemo(() => ({ openImageDialog, openLinkDialog }), [openImageDialog, openLinkDialog]);
  const element = open ? (
    <MediaDialog
      mode={open.mode}
      onClose={() => setOpen(null)}
      apply={(value) => applyValue(open.editor, value, target.current, tr)}
    />
  ) : null;
  return { flows, element };
}
