import type { Locale } from "@vindra/i18n";
import { MediaError } from "./errors";

/* Data URLs, their bytes and the sizes the media dialog shows. */

const DATA_URL = /^data:([a-z0-9.+-]+\/[a-z0-9.+-]+)(?:;[a-z0-9-]+=[^;,]*)*;base64,([a-z0-9+/\s]*={0,2}\s*)$/i;

export interface SplitDataUrl {
  mediaType: string;
  base64: string;
}

/** The media type (lower case) and the base64 content without white space; null when it is no base64 data URL. */
export function splitDataUrl(value: string): SplitDataUrl | null {
  const match = DATA_URL.exec(value);
  if (!match) return null;
  const base64 = match[2]!.replace(/\s+/g, "");
  if (base64.length % 4 !== 0) return null;
  return { mediaType: match[1]!.toLowerCase(), base64 };
}

/** The encoded size of base64 content: three quarters of its length, less its padding. */
export function base64ByteLength(base64: string): number {
  const padding = base64.endsWith("==") ? 2 : base64.endsWith("=") ? 1 : 0;
  return Math.max(0, (base64.length * 3) / 4 - padding);
}

export function base64Bytes(base64: string): Uint8Array {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at += 1) bytes[at] = binary.charCodeAt(at);
  return bytes;
}

/** A blob read as a data URL; a failed read fails with `message`. */
export function readAsDataUrl(blob: Blob, message: string): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new MediaError(message)));
    reader.onerror = () => reject(new MediaError(message));
    reader.readAsDataURL(blob);
  });
}

/** "N B" below a kilobyte, rounded "N KB" below a megabyte, else megabytes with one decimal in the locale's digits. */
export function formatBytes(bytes: number, locale: Locale): string {
  if (bytes < 1_024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${Math.round(bytes / 1_024)} KB`;
  const megabytes = new Intl.NumberFormat(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return `${megabytes.format(bytes / 1_048_576)} MB`;
}

/** An image's alt text from its file name: the name without its last extension, trimmed, at most 140 characters. */
export function altFromFileName(name: string): string {
  const dot = name.lastIndexOf(".");
  const base = (dot > 0 ? name.slice(0, dot) : name).trim().slice(0, 140).trim();
  return base === "" ? "Imagem" : base;
}
