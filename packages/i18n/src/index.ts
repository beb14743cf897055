import { enKeys } from "./keys/en";
import { esKeys } from "./keys/es";
import { ptBRKeys, type MessageKey } from "./keys/pt-BR";
import type { Locale } from "./locales";

export * from "./core";
export type { MessageKey };

/** The dotted-key catalog, compiled in for every language. */
export const keyCatalogs: Readonly<Record<Locale, Readonly<Record<MessageKey, string>>>> = {
  "pt-BR": ptBRKeys,
  en: enKeys,
  es: esKeys,
};
