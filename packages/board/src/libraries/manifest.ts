import { quoted } from "../scene/errors.ts";
import { isRecord } from "../scene/values.ts";
import { fail, LIBRARY_LIMITS, limit, utf8Bytes } from "./errors.ts";
import { isItemId, readItem, unsupportedEntryKind } from "./items.ts";
import { boundedText, compatibility, libraryId, optionalText, scanRefusedKeys } from "./rules.ts";
import type { LibraryItem, LibraryManifest } from "./types.ts";
import { BOARD_LIBRARY_HOST_VERSION, isSemver, satisfiesVersionRange } from "./version.ts";

/* The library file: validation in a fixed order (the first failure throws), its text form and its building. */

export function validateLibraryManifest(value: unknown): LibraryManifest {
  if (!isRecord(value)) fail("O manifesto de biblioteca precisa ser um objeto.");
  const source = value as Record<string, unknown>;
  scanRefusedKeys(source);
  if (source.formatVersion !== 1) fail("A versão do manifesto de biblioteca não é reconhecida.");
  const id = libraryId(source.id);
  if (typeof source.version !== "string" || !isSemver(source.version)) {
    fail("A versão da biblioteca precisa usar SemVer (por exemplo, 1.2.3).");
  }
  const name = boundedText(source.name, "O nome da biblioteca", 1, 120);
  const description = optionalText(source.description, "A descrição da biblioteca", 500);
  const license = boundedText(source.license, "A licença da biblioteca", 1, 80);
  const compatible = compatibility(source.compatibility);
  if (!Array.isArray(source.items)) fail("O manifesto precisa declarar uma lista de itens.");
  const warnings = Array.isArray(source.warnings)
    ? (source.warnings as unknown[]).filter((warning): warning is string => typeof warning === "string")
    : [];
  const items: LibraryItem[] = [];
  const seen = new Set<string>();
  for (const raw of source.items as unknown[]) {
    const kind = unsupportedEntryKind(raw);
    if (kind !== null) {
      const itemId = isRecord(raw) && isItemId(raw.id) ? quoted(raw.id) : "(sem id)";
      warnings.push(`Item ${itemId} ignorado: tipo de entrada ${quoted(kind)} não é suportado.`);
      continue;
    }
    const item = readItem(raw, true);
    if (seen.has(item.id)) fail(`O manifesto repete o item ${quoted(item.id)}.`);
    seen.add(item.id);
    items.push(item);
  }
  if (items.length === 0) fail("O manifesto precisa ter ao menos um item suportado.");
  if (items.length > LIBRARY_LIMITS.items) limit(`Uma biblioteca aceita até ${LIBRARY_LIMITS.items} itens.`);
  const manifest: LibraryManifest = {
    formatVersion: 1,
    id,
    version: source.version as string,
    name,
    ...(description !== undefined ? { description } : {}),
    license,
    ...(compatible !== undefined ? { compatibility: compatible } : {}),
    items,
    ...(warnings.length > 0 ? { warnings } : {}),
  };
  return manifest;
}

function fromJson(text: string): LibraryManifest {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return fail("O manifesto de biblioteca não está em JSON válido.");
  }
  return validateLibraryManifest(value);
}

/** Whether a text passes a size in UTF-8 bytes; one of more UTF-16 units than that does whatever its encoding. */
const overLimit = (text: string) => text.length > LIBRARY_LIMITS.manifestBytes || utf8Bytes(text) > LIBRARY_LIMITS.manifestBytes;

/** A manifest from its text or its value. */
export function parseLibraryManifest(input: unknown): LibraryManifest {
  if (typeof input !== "string") return validateLibraryManifest(input);
  if (overLimit(input)) limit(`O manifesto excede ${LIBRARY_LIMITS.manifestBytes} bytes.`);
  return fromJson(input);
}

/** A library file's text: a JSON text of at most 1 MiB holding a valid manifest. */
export function parseLibraryFile(text: unknown): LibraryManifest {
  if (typeof text !== "string") fail("O arquivo de biblioteca precisa ser um texto JSON.");
  if (overLimit(text as string)) limit(`O arquivo excede ${LIBRARY_LIMITS.manifestBytes} bytes.`);
  return fromJson(text as string);
}

/** The file text of a manifest: validated, indented by two spaces, ending in one line break. */
export function serializeLibraryManifest(manifest: LibraryManifest): string {
  return `${JSON.stringify(validateLibraryManifest(manifest), null, 2)}\n`;
}

/** A manifest made from its parts, with format 1 and (when missing) an empty item list, which validation refuses. */
export function buildLibraryManifest(parts: unknown): LibraryManifest {
  if (!isRecord(parts)) fail("Os dados da biblioteca precisam ser um objeto.");
  const given = parts as Record<string, unknown>;
  return validateLibraryManifest({ ...given, formatVersion: 1, items: given.items ?? [] });
}

/** Refuses a library whose compatibility range leaves out this board's version. */
export function assertLibraryCompatible(manifest: Pick<LibraryManifest, "name" | "compatibility">): void {
  const range = manifest.compatibility?.board;
  if (range !== undefined && !satisfiesVersionRange(range, BOARD_LIBRARY_HOST_VERSION)) {
    fail(
      `A biblioteca ${quoted(manifest.name)} não é compatível com este quadro: ela pede a versão ${range} e o quadro está na versão ${BOARD_LIBRARY_HOST_VERSION}.`,
    );
  }
}
