// File names and downloads of what a board exports.

const FALLBACK_NAME = "quadro";
/** Revoking the address at once can cancel the download in some engines. */
const REVOKE_DELAY_MS = 1_000;

/** The name as a file name: accents dropped, every other run of characters a hyphen, lower case; "quadro" when empty. */
export function exportSlug(name: string): string {
  const slug = name
    .normalize("NFKD")
    .replace(/\p{M}+/gu, "")
    .replace(/[^A-Za-z0-9_-]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .toLowerCase();
  return slug || FALLBACK_NAME;
}

/** Hands the blob to the browser's download under the name. */
export function downloadBlob(blob: Blob, fileName: string): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = address;
  link.download = fileName;
  link.rel = "noopener";
  link.style.display = "none";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(address), REVOKE_DELAY_MS);
}
