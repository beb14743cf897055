import type { Editor, JSONContent } from "@tiptap/core";
import { useRef, useState } from "react";
import {
  ConfirmDialog,
  dispatchWindowEvent,
  loadAssetDataUrl,
  useNotice,
  useTranslate,
  useWindowEvent,
  type DocumentMetadata,
} from "../outside";
import { UI_EVENT } from "../editor/meta";
import { downloadText } from "./download";
import {
  buildPortablePageFile,
  PORTABLE_MEDIA_TYPE,
  portableFileName,
  portableFileText,
  PortableFileError,
  readPortablePageFile,
  type PortablePageFile,
} from "./portable";
import { collectAssetIds, renderStandaloneHtml, standaloneFileName } from "./standalone-html";

/** The page's standalone HTML, with every image asset that loads inside it; the rest are left out. */
export async function exportPageHtml(
  document: DocumentMetadata,
  documents: readonly DocumentMetadata[],
  tree: JSONContent,
): Promise<void> {
  const assets = new Map<string, string>();
  await Promise.all(
    collectAssetIds(tree).map((assetId) =>
      loadAssetDataUrl(document.workspaceId, assetId).then(
        (url) => void assets.set(assetId, url),
        () => undefined,
      ),
    ),
  );
  downloadText(
    renderStandaloneHtml(document.title, tree, documents, assets),
    "text/html;charset=utf-8",
    standaloneFileName(document.title),
  );
}

interface PageFilesOptions {
  document: DocumentMetadata;
  documents: readonly DocumentMetadata[];
  editor: () => Editor | null;
  readOnly: boolean;
  /**
   * Keeps the page's content as it is now in its history before an import replaces it (the shared room's way);
   * without it the pending save is sent first, which makes it a revision of its own.
   */
  keepCurrent?: ((body: { html: string; json: JSONContent }) => Promise<void>) | undefined;
}

/**
 * The page's way out and back in: the HTML and portable exports and the import of a portable file, each on
 * its window event. The import asks first; what it returns is the question to show.
 */
export function usePageFiles({ document, documents, editor, readOnly, keepCurrent }: PageFilesOptions) {
  const tr = useTranslate();
  const { notify } = useNotice();
  const [pending, setPending] = useState<PortablePageFile | null>(null);
  const input = useRef<HTMLInputElement | null>(null);

  useWindowEvent("vindra:export-page", () => {
    const current = editor();
    if (current !== null) void exportPageHtml(document, documents, current.getJSON());
  });

  useWindowEvent("vindra:export-page-json", () => {
    const current = editor();
    if (current === null) return;
    let file: PortablePageFile;
    try {
      file = buildPortablePageFile(document.title, current.getJSON(), document.contentSchemaVersion);
    } catch (error) {
      // A page the file cannot hold leaves nothing to download; the reason is said rather than nothing happening.
      if (error instanceof PortableFileError) notify(tr(error.message));
      return;
    }
    downloadText(portableFileText(file), PORTABLE_MEDIA_TYPE, portableFileName(document.title));
  });

  useWindowEvent("vindra:import-page", () => {
    if (readOnly) return;
    input.current?.click();
  });

  const choose = async (chosen: File | undefined) => {
    if (chosen === undefined) return;
    try {
      setPending(await readPortablePageFile(chosen));
    } catch (error) {
      notify(error instanceof PortableFileError ? tr(error.message) : tr("Não foi possível ler o arquivo de página."));
    }
  };

  const confirm = async () => {
    const current = editor();
    if (pending === null || current === null || current.isDestroyed) return;
    const file = pending;
    setPending(null);
    // What the page holds now stays in its history, restorable, before the file replaces it.
    if (keepCurrent === undefined) {
      dispatchWindowEvent("vindra:flush-save");
    } else {
      try {
        await keepCurrent({ html: current.getHTML(), json: current.getJSON() });
      } catch {
        notify(tr("Não foi possível guardar o conteúdo atual no histórico; a página não foi importada."));
        return;
      }
      if (current.isDestroyed) return;
    }
    current
      .chain()
      .focus()
      .setMeta(UI_EVENT, "import-page")
      .setContent(file.document as JSONContent)
      .run();
    notify(tr("Página importada. O conteúdo anterior continua no histórico."), "info");
    dispatchWindowEvent("vindra:flush-save");
  };

  return (
    <>
      <input
        ref={input}
        type="file"
        accept=".json,application/json"
        hidden
        data-page-import=""
        onChange={(event) => {
          const chosen = event.target.files?.[0];
          event.target.value = "";
          void choose(chosen);
        }}
      />
      <ConfirmDialog
        open={pending !== null}
        onOpenChange={(open) => {
          if (!open) setPending(null);
        }}
        title={tr("Importar esta página?")}
        description={tr(
          "O conteúdo do arquivo substitui o corpo atual. A versão anterior vira uma entrada no histórico da página.",
        )}
        confirmLabel={tr("Importar página")}
        destructive
        onConfirm={() => void confirm()}
      />
    </>
  );
}
