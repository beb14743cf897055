// Parameters of a Content-Disposition value: name=token, name="quoted \" text" or name*=charset'lang'pct-encoded.
const PARAMETER = /;\s*([A-Za-z0-9!#$&+.^_`|~*-]+)\s*=\s*("(?:[^"\\]|\\.)*"|[^;\s]*)/g;

function decodeExtended(value: string): string | null {
  const match = /^([A-Za-z0-9!#$%&+^_`{}~-]+)'[^']*'(.*)$/.exec(value);
  if (match === null) return null;
  const [, charset = "", encoded = ""] = match;
  const label = charset.toLowerCase();
  try {
    if (label === "utf-8") return decodeURIComponent(encoded);
    if (label === "iso-8859-1") {
      return encoded.replace(/%([0-9A-Fa-f]{2})/g, (_, hex: string) => String.fromCharCode(Number.parseInt(hex, 16)));
    }
  } catch {
    return null;
  }
  return null;
}

/**
 * The file name of a Content-Disposition header: the extended `filename*` (RFC 5987) when present and
 * readable, else `filename`; parameter names match without regard to case.
 */
export function fileNameFromContentDisposition(header: string | null): string | null {
  if (header === null) return null;
  let plain: string | null = null;
  let extended: string | null = null;
  for (const [, name = "", raw = ""] of header.replace(/^[^;]*/, "").matchAll(PARAMETER)) {
    const key = name.toLowerCase();
    if (key === "filename*" && extended === null) extended = decodeExtended(raw);
    if (key === "filename" && plain === null) {
      plain = raw.startsWith('"') ? raw.slice(1, -1).replace(/\\(.)/g, "$1") : raw;
    }
  }
  const chosen = extended ?? plain;
  return chosen === null || chosen === "" ? null : chosen;
}
