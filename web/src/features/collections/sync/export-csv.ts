import { apiErrorMessage, downloadBlob, downloadCollectionCsv, translate } from "../outside";

const DEFAULT_FILE_NAME = "colecao.csv";

/**
 * Downloads the collection's CSV (of one view when given) and saves it under the name the service gives it;
 * `notify` shows the outcome.
 */
export async function exportCollectionCsv(
  workspaceId: string,
  collectionId: string,
  viewId: string | undefined,
  notify: (message: string, tone?: "error" | "success") => void,
): Promise<void> {
  try {
    const file = await downloadCollectionCsv(workspaceId, collectionId, viewId);
    downloadBlob(file.blob, file.fileName ?? DEFAULT_FILE_NAME);
    // Written as it stands in every language.
    notify("CSV exportado.", "success");
  } catch (error) {
    notify(apiErrorMessage(error, translate("Não foi possível exportar o CSV.")));
  }
}
