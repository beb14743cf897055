import { isSafeRelativePath } from "../custom/text.ts";
import { quoted } from "../scene/errors.ts";
import { isRecord } from "../scene/values.ts";
import { BoardLibraryError, fail, LIBRARY_LIMITS, limit } from "./errors.ts";
import { boundedText, compatibility, libraryId, optionalText, tagList } from "./rules.ts";
import type { LibraryCatalog, LibraryCatalogEntry, LibraryCatalogStatus, LibraryPublisher } from "./types.ts";
import { isSemver } from "./version.ts";

/* The catalogue index of published libraries: every entry checked, each error of an entry marked as a catalogue problem. */

const ISO_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+-]\d{2}:\d{2})$/;
const CHECKSUM = /^(?:sha256-)?[0-9a-f]{64}$/i;
const STATUSES: readonly LibraryCatalogStatus[] = ["published", "deprecated", "yanked"];
const PUBLISHERS: readonly LibraryPublisher[] = ["vindra", "community"];

const catalogFail = (message: string): never => fail(message, "BOARD_CATALOG_INVALID");

function safePath(value: unknown, message: string): string {
  if (typeof value !== "string" || !isSafeRelativePath(value, LIBRARY_LIMITS.previewPath)) catalogFail(message);
  return value as string;
}

function entryOf(value: unknown): LibraryCatalogEntry {
  if (!isRecord(value)) catalogFail("O catálogo contém uma entrada inválida.");
  const source = value as Record<string, unknown>;
  const id = libraryId(source.id);
  if (typeof source.version !== "string" || !isSemver(source.version)) {
    fail("A versão do catálogo precisa usar SemVer (por exemplo, 1.2.3).");
  }
  const name = boundedText(source.name, "O nome do catálogo", 1, 120);
  const summary = optionalText(source.summary, "O resumo do catálogo", 500);
  const tags = tagList(source.tags);
  const license = boundedText(source.license, "A licença do catálogo", 1, 80);
  const compatible = compatibility(source.compatibility);
  if (typeof source.checksum !== "string" || !CHECKSUM.test(source.checksum)) {
    fail("O checksum precisa ser SHA-256 em hexadecimal.");
  }
  const manifestUrl = safePath(source.manifestUrl, "O manifesto do catálogo precisa usar um caminho relativo seguro.");
  const previewUrl =
    source.previewUrl === undefined
      ? undefined
      : safePath(source.previewUrl, "O preview do catálogo precisa usar um caminho relativo seguro.");
  if (!STATUSES.includes(source.status as LibraryCatalogStatus)) fail("O status do catálogo é desconhecido.");
  if (!PUBLISHERS.includes(source.publisher as LibraryPublisher)) fail("O publicador do catálogo é desconhecido.");
  return {
    id,
    version: source.version as string,
    name,
    ...(summary !== undefined ? { summary } : {}),
    ...(tags !== undefined ? { tags } : {}),
    license,
    ...(compatible !== undefined ? { compatibility: compatible } : {}),
    checksum: source.checksum as string,
    manifestUrl,
    ...(previewUrl !== undefined ? { previewUrl } : {}),
    status: source.status as LibraryCatalogStatus,
    publisher: source.publisher as LibraryPublisher,
  };
}

/** An entry's checks with every failure but a limit marked as a catalogue problem. */
function catalogEntry(value: unknown): LibraryCatalogEntry {
  try {
    return entryOf(value);
  } catch (error) {
    if (error instanceof BoardLibraryError && error.code === "BOARD_LIBRARY_INVALID") {
      throw new BoardLibraryError(error.message, "BOARD_CATALOG_INVALID");
    }
    throw error;
  }
}

/** A catalogue index from its text or its value. */
export function parseLibraryCatalog(input: unknown): LibraryCatalog {
  let value = input;
  if (typeof input === "string") {
    try {
      value = JSON.parse(input);
    } catch {
      catalogFail("O catálogo não está em JSON válido.");
    }
  }
  if (!isRecord(value)) catalogFail("O catálogo precisa ser um objeto.");
  const source = value as Record<string, unknown>;
  if (source.formatVersion !== 1) catalogFail("A versão do catálogo não é reconhecida.");
  const generatedAt = source.generatedAt;
  if (
    generatedAt !== undefined &&
    (typeof generatedAt !== "string" || !ISO_TIME.test(generatedAt) || Number.isNaN(Date.parse(generatedAt)))
  ) {
    catalogFail("A data de geração do catálogo precisa estar em ISO 8601.");
  }
  if (!Array.isArray(source.entries)) catalogFail("O catálogo precisa declarar uma lista de entradas.");
  const list = source.entries as unknown[];
  if (list.length > LIBRARY_LIMITS.catalogEntries) limit(`O catálogo aceita até ${LIBRARY_LIMITS.catalogEntries} entradas.`);
  const seen = new Set<string>();
  const entries = list.map((raw) => {
    const entry = catalogEntry(raw);
    const key = `${entry.id}@${entry.version}`;
    if (seen.has(key)) catalogFail(`O catálogo repete ${quoted(key)}.`);
    seen.add(key);
    return entry;
  });
  return { formatVersion: 1, ...(generatedAt !== undefined ? { generatedAt: generatedAt as string } : {}), entries };
}
