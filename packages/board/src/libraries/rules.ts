import { quoted } from "../scene/errors.ts";
import { isRecord } from "../scene/values.ts";
import { fail, LIBRARY_LIMITS, limit } from "./errors.ts";

/* The checks shared by manifests, items and catalogue entries: refused keys, bounded texts, ids and tags. */

const HOST_LINKS = new Set(["documentId", "assetId"]);
const RESERVED = new Set(["__proto__", "constructor", "prototype"]);

/**
 * Refuses a value that names a workspace's documents or assets, or uses a key that could reach an object's
 * prototype, at any depth; every object and list is visited once.
 */
export function scanRefusedKeys(value: unknown): void {
  const seen = new Set<object>();
  const pending: unknown[] = [value];
  while (pending.length > 0) {
    const current = pending.pop();
    if (typeof current !== "object" || current === null || seen.has(current)) continue;
    seen.add(current);
    if (Array.isArray(current)) {
      for (let i = current.length - 1; i >= 0; i--) pending.push(current[i]);
      continue;
    }
    const keys = Object.keys(current);
    for (const key of keys) {
      if (HOST_LINKS.has(key)) fail(`A biblioteca não pode referenciar ${quoted(key)}; o host resolve esses vínculos.`);
      if (RESERVED.has(key)) fail(`A biblioteca não pode usar a chave reservada ${quoted(key)}.`);
    }
    for (let i = keys.length - 1; i >= 0; i--) pending.push((current as Record<string, unknown>)[keys[i]!]);
  }
}

/** A required text, trimmed, whose trimmed length lies within the bounds. */
export function boundedText(value: unknown, field: string, min: number, max: number): string {
  if (typeof value !== "string") fail(`${field} precisa ser um texto.`);
  const trimmed = (value as string).trim();
  if (trimmed.length < min || trimmed.length > max) fail(`${field} precisa ter entre ${min} e ${max} caracteres.`);
  return trimmed;
}

/** An optional free text, kept as given. */
export function optionalText(value: unknown, field: string, max: number): string | undefined {
  if (value === undefined) return undefined;
  if (typeof value !== "string" || value.length > max) fail(`${field} precisa ser um texto de até ${max} caracteres.`);
  return value as string;
}

/** A lower-case reverse-domain name: two or more words joined by "."; the first word starts with a letter. */
export const REVERSE_DOMAIN = /^[a-z][a-z0-9]*(?:-[a-z0-9]+)*(?:\.[a-z0-9]+(?:-[a-z0-9]+)*)+$/;

export function libraryId(value: unknown): string {
  if (typeof value !== "string" || value.length < 1 || value.length > LIBRARY_LIMITS.idLength) {
    fail(`O identificador da biblioteca precisa ter até ${LIBRARY_LIMITS.idLength} caracteres.`);
  }
  if (!REVERSE_DOMAIN.test(value as string)) fail("O identificador da biblioteca precisa estar em reverse-DNS minúsculo.");
  return value as string;
}

export function tagList(value: unknown): string[] | undefined {
  if (value === undefined) return undefined;
  if (!Array.isArray(value)) fail("As tags precisam ser uma lista.");
  const list = value as unknown[];
  if (list.length > LIBRARY_LIMITS.tags) limit(`Uma biblioteca aceita até ${LIBRARY_LIMITS.tags} tags por item.`);
  return list.map((tag) => {
    if (typeof tag !== "string") fail("Cada tag precisa ser um texto.");
    const trimmed = (tag as string).trim();
    if (trimmed.length < 1 || trimmed.length > LIBRARY_LIMITS.tagLength) {
      fail(`Cada tag precisa ter entre 1 e ${LIBRARY_LIMITS.tagLength} caracteres.`);
    }
    return trimmed;
  });
}

/** The optional compatibility object; only its "board" range is kept. */
export function compatibility(value: unknown): { board?: string } | undefined {
  if (value === undefined) return undefined;
  if (!isRecord(value)) fail("A compatibilidade da biblioteca precisa ser um objeto.");
  const board = (value as Record<string, unknown>).board;
  return board === undefined ? {} : { board: boundedText(board, "A versão compatível do quadro", 1, 120) };
}
