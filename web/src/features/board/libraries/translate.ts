import type { LibraryManifest } from "@vindra/board/libraries";

/*
 * The built-in libraries are written in Portuguese and shown in the interface language: the texts under these
 * keys are translated, except inside the parts that are data of their own.
 */

const TRANSLATED = new Set(["name", "title", "label", "description", "category", "placeholder"]);
const OPAQUE = new Set(["data", "default", "initialValues", "properties", "patch", "style"]);

function walk(value: unknown, text: (source: string) => string): unknown {
  if (Array.isArray(value)) return value.map((entry) => walk(entry, text));
  if (typeof value !== "object" || value === null) return value;
  const copy: Record<string, unknown> = {};
  for (const [key, entry] of Object.entries(value)) {
    if (OPAQUE.has(key)) copy[key] = entry;
    else if (TRANSLATED.has(key) && typeof entry === "string") copy[key] = entry === "" ? entry : text(entry);
    else copy[key] = walk(entry, text);
  }
  return copy;
}

/** A built-in library with its texts in the interface language. */
export function translateLibrary(manifest: LibraryManifest, tr: (text: string) => string): LibraryManifest {
  return walk(manifest, tr) as LibraryManifest;
}

/** Every text a library shows translated, for the catalogs' check. */
export function translatableTexts(manifest: LibraryManifest): string[] {
  const texts = new Set<string>();
  walk(manifest, (source) => {
    texts.add(source);
    return source;
  });
  return [...texts];
}
