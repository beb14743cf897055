import { downloadBlob } from "../outside";

/** Hands a text to the browser as a download. */
export function downloadText(text: string, type: string, fileName: string): void {
  downloadBlob(new Blob([text], { type }), fileName);
}
