import type { Locale } from "@vindra/i18n";
import { ZodError } from "zod";
import { getCurrentLocale } from "../../../i18n/locale";
import { isApiRequestError } from "../error";
import { en } from "./en";
import { es } from "./es";
import { ptBR } from "./pt-BR";

const CATALOGS: Readonly<Record<Locale, Readonly<Record<string, string>>>> = { "pt-BR": ptBR, en, es };

function catalogText(locale: Locale, code: string): string | undefined {
  const catalog = CATALOGS[locale];
  return Object.hasOwn(catalog, code) ? catalog[code] : undefined;
}

function nonEmpty(text: string | undefined): string | undefined {
  return text === undefined || text === "" ? undefined : text;
}

/**
 * The text a screen shows for a failure: a known code always reads as the catalog's sentence in the current
 * language; an unknown code shows the service's own words. An answer the client could not read (its check
 * failed) shows the fallback, never the check's report, which is written for developers.
 */
export function apiErrorMessage(error: unknown, fallback?: string): string {
  const locale = getCurrentLocale();
  const last = nonEmpty(fallback) ?? catalogText(locale, "INTERNAL") ?? ptBR.INTERNAL;
  if (isApiRequestError(error)) {
    return catalogText(locale, error.code) ?? catalogText("pt-BR", error.code) ?? nonEmpty(error.message) ?? last;
  }
  if (error instanceof ZodError) return last;
  if (error instanceof Error) return nonEmpty(error.message) ?? last;
  return last;
}

export { ptBR as apiErrorCatalogPtBR, en as apiErrorCatalogEn, es as apiErrorCatalogEs };
