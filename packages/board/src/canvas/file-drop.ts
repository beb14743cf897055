import type { BoardController, SystemClipboard } from "../controller/controller.ts";
import type { BoardMessages } from "../controller/messages.ts";
import { isImage } from "./board-keys.ts";

/* Files dropped on the board or chosen for it: images are added one by one with their progress, then a JSON board is imported. */

const isJson = (file: File): boolean => file.type === "application/json" || file.name.toLowerCase().endsWith(".json");

export const carriesFiles = (types: Iterable<string>): boolean => [...types].includes("Files");

export async function addBoardFiles(
  files: readonly File[],
  board: {
    controller: BoardController;
    messages: BoardMessages;
    exportName: string | undefined;
    clipboard: SystemClipboard | undefined;
    confirmReplace: (() => Promise<boolean>) | undefined;
    progress: (text: string | null) => void;
  },
): Promise<void> {
  const { controller, messages } = board;
  const images = files.filter(isImage);
  const base = messages.optimizingImage.replace(/…$/, "");
  for (const [i, file] of images.entries()) {
    board.progress(images.length > 1 ? `${base} ${i + 1}/${images.length}…` : messages.optimizingImage);
    await controller.operations.addImage(file);
  }
  board.progress(null);
  const json = files.find(isJson);
  if (!json) return;
  const transfer = {
    handle: controller.handle,
    messages,
    notify: controller.operations.notify,
    exportName: board.exportName,
    clipboard: board.clipboard,
    confirmReplace: board.confirmReplace,
  };
  // The JSON import lives with the top bar's transfers, loaded only when a board file is dropped.
  const { importJsonFile } = await import("./chrome/json-transfer.ts");
  await importJsonFile(transfer, json, messages.fileImportError);
}
