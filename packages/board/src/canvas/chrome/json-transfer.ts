// The board's JSON form through a file or the clipboard, each outcome told in a notice.
import type { BoardHandle, NoticeTone, SystemClipboard } from "../../controller/controller.ts";
import { messageOf } from "../../controller/core.ts";
import type { BoardMessages } from "../../controller/messages.ts";
import { downloadBlob, exportSlug } from "../../export/file.ts";

export interface JsonTransfer {
  handle: BoardHandle;
  messages: BoardMessages;
  notify: (message: string, tone?: NoticeTone) => void;
  exportName: string | undefined;
  clipboard: SystemClipboard | undefined;
  /** Asked before an import replaces a board that has content; absent, it is replaced without asking. */
  confirmReplace?: (() => Promise<boolean>) | undefined;
}

/** The longest JSON text an import reads; a board's snapshot is far below it. */
export const JSON_IMPORT_MAX_CHARACTERS = 10_485_760;

export function downloadJson({ handle, messages, notify, exportName }: JsonTransfer): void {
  try {
    const blob = new Blob([handle.exportJson()], { type: "application/json;charset=utf-8" });
    downloadBlob(blob, `${exportSlug(exportName || messages.defaultExportName)}.json`);
    notify(messages.jsonExported, "info");
  } catch {
    notify(messages.jsonImportError, "error");
  }
}

export async function copyJson({ handle, messages, notify, clipboard }: JsonTransfer): Promise<void> {
  try {
    if (!clipboard) throw new Error(messages.jsonCopyError);
    await clipboard.writeText(handle.exportJson());
    notify(messages.jsonCopied, "info");
  } catch (error) {
    notify(messageOf(error) || messages.jsonCopyError, "error");
  }
}

/**
 * Imports the text, asking first when it would replace content; a failure leaves the board as it was and tells
 * the parse error, or `fallback` when the error has no message of its own (a dropped file and the menu's entries
 * say different things then). Text past the limit is refused before it is parsed.
 */
export async function importJsonText(
  transfer: JsonTransfer,
  text: string,
  fallback: string = transfer.messages.jsonImportError,
): Promise<void> {
  const { handle, messages, notify } = transfer;
  if (text.length > JSON_IMPORT_MAX_CHARACTERS) {
    notify(messages.jsonFileTooLarge, "error");
    return;
  }
  const scene = handle.getScene();
  const hasContent = scene.elements.length > 0 || scene.edges.length > 0;
  if (hasContent && transfer.confirmReplace && !(await transfer.confirmReplace())) return;
  try {
    handle.importJson(text);
    notify(messages.jsonImported, "info");
  } catch (error) {
    notify(messageOf(error) || fallback, "error");
  }
}

/** Reads a chosen or dropped file and imports it; a file that cannot hold fewer characters than the limit is not read. */
export async function importJsonFile(
  transfer: JsonTransfer,
  file: Blob,
  fallback: string = transfer.messages.jsonImportError,
): Promise<void> {
  // UTF-8 spends at most four bytes on a character.
  if (file.size > 4 * JSON_IMPORT_MAX_CHARACTERS) {
    transfer.notify(transfer.messages.jsonFileTooLarge, "error");
    return;
  }
  let text: string;
  try {
    text = await file.text();
  } catch {
    transfer.notify(fallback, "error");
    return;
  }
  await importJsonText(transfer, text, fallback);
}

export async function pasteJson(transfer: JsonTransfer): Promise<void> {
  let text = "";
  try {
    text = transfer.clipboard ? await transfer.clipboard.readText() : "";
  } catch {
    text = "";
  }
  if (!text.trim()) transfer.notify(transfer.messages.jsonImportError, "error");
  else await importJsonText(transfer, text);
}
