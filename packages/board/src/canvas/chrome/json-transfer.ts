// The board's JSON form through a file or the clipboard, each outcome told in a notice.
import type { BoardHandle, NoticeTone, SystemClipboard } from "../../controller/controller.ts";
import type { BoardMessages } from "../../controller/messages.ts";

export interface JsonTransfer {
  handle: BoardHandle;
  messages: BoardMessages;
  notify: (message: string, tone?: NoticeTone) => void;
  exportName: string | undefined;
  clipboard: SystemClipboard | undefined;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : "");

export function browserClipboard(): SystemClipboard | undefined {
  return (globalThis as { navigator?: { clipboard?: SystemClipboard } }).navigator?.clipboard;
}

export function downloadJson({ handle, messages, notify, exportName }: JsonTransfer): void {
  try {
    const blob = new Blob([handle.exportJson()], { type: "application/json;charset=utf-8" });
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = `${exportName || messages.defaultExportName}.json`;
    link.rel = "noopener";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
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
 * Imports the text; a failure leaves the board as it was and tells the parse error, or `fallback` when the
 * error has no message of its own (a dropped file and the menu's entries say different things then).
 */
export function importJsonText(
  { handle, messages, notify }: JsonTransfer,
  text: string,
  fallback: string = messages.jsonImportError,
): void {
  try {
    handle.importJson(text);
    notify(messages.jsonImported, "info");
  } catch (error) {
    notify(messageOf(error) || fallback, "error");
  }
}

export async function pasteJson(transfer: JsonTransfer): Promise<void> {
  let text = "";
  try {
    text = transfer.clipboard ? await transfer.clipboard.readText() : "";
  } catch {
    text = "";
  }
  if (!text.trim()) transfer.notify(transfer.messages.jsonImportError, "error");
  else importJsonText(transfer, text);
}
