import { readFileSync } from "node:fs";
import { runInNewContext } from "node:vm";
import { describe, expect, it, vi } from "vitest";

const source = readFileSync(new URL("./inline-startup.js", import.meta.url), "utf8");

interface Environment {
  stored?: Record<string, string>;
  prefersDark?: boolean;
  languages?: string[];
  language?: string;
  storageThrows?: boolean;
  /** Whether the page is marked as asking who is signed in as soon as its code runs. */
  sessionAtStart?: boolean;
  /** The program's script interface, absent unless given. */
  invoke?: (command: string, args: object) => Promise<unknown>;
}

function run(environment: Environment) {
  const classes = new Set<string>();
  const root = {
    lang: "pt-BR",
    hasAttribute: (name: string) => name === "data-session-at-start" && environment.sessionAtStart === true,
    classList: {
      toggle: (name: string, on: boolean) => (on ? classes.add(name) : classes.delete(name)),
    },
  };
  const localStorage = {
    getItem: (key: string) => {
      if (environment.storageThrows) throw new Error("storage disabled");
      return environment.stored?.[key] ?? null;
    },
  };
  const page: Record<string, unknown> = {};
  if (environment.invoke) page.__VINDRA__ = { invoke: environment.invoke };
  runInNewContext(source, {
    window: page,
    document: { documentElement: root },
    localStorage,
    matchMedia: (query: string) => ({
      matches: query === "(prefers-color-scheme: dark)" && environment.prefersDark === true,
    }),
    navigator: { languages: environment.languages ?? [], language: environment.language ?? "" },
  });
  return { dark: classes.has("dark"), lang: root.lang, sessionAsked: page.__VINDRA_SESSION_ASKED__ };
}

describe("inline start-up script", () => {
  it.each([
    { name: "stored dark", env: { stored: { "vindra-theme": "dark" } }, dark: true },
    { name: "missing theme, system dark", env: { prefersDark: true }, dark: true },
    { name: "stored system, system dark", env: { stored: { "vindra-theme": "system" }, prefersDark: true }, dark: true },
    { name: "stored light beats system dark", env: { stored: { "vindra-theme": "light" }, prefersDark: true }, dark: false },
    { name: "unknown value paints light", env: { stored: { "vindra-theme": "sepia" }, prefersDark: true }, dark: false },
    { name: "missing theme, system light", env: {}, dark: false },
  ])("theme: $name", ({ env, dark }) => {
    expect(run(env).dark).toBe(dark);
  });

  it.each([
    { name: "stored valid value", env: { stored: { "vindra-locale": "es" }, languages: ["en-US"] }, lang: "es" },
    {
      name: "stored region other than pt-BR falls back to languages",
      env: { stored: { "vindra-locale": "en-US" }, languages: ["es-MX"] },
      lang: "es",
    },
    {
      name: "stored invalid value falls back to languages",
      env: { stored: { "vindra-locale": "de" }, languages: ["es-MX"] },
      lang: "es",
    },
    { name: "first match in order wins", env: { languages: ["fr-FR", "EN-gb", "es"] }, lang: "en" },
    { name: "empty list uses the single language", env: { languages: [], language: "pt" }, lang: "pt-BR" },
    { name: "no match leaves lang untouched", env: { languages: ["de-DE", "fr"] }, lang: "pt-BR" },
  ])("locale: $name", ({ env, lang }) => {
    expect(run(env).lang).toBe(lang);
  });

  it("ends silently when storage throws", () => {
    expect(run({ storageThrows: true, prefersDark: true, languages: ["en"] })).toMatchObject({ dark: false, lang: "pt-BR" });
  });

  it.each([
    { name: "a page marked as asking at its start", sessionAtStart: true, asks: true },
    { name: "a page that asks later", sessionAtStart: false, asks: false },
  ])("asks the program who is signed in on $name", ({ sessionAtStart, asks }) => {
    const answer = Promise.resolve(null);
    const invoke = vi.fn(() => answer);
    expect(run({ sessionAtStart, invoke }).sessionAsked).toBe(asks ? answer : undefined);
    expect(invoke.mock.calls).toEqual(asks ? [["desktop_auth_session", {}]] : []);
  });

  it.each([
    { page: "index.html", marked: true },
    { page: "sticky-note.html", marked: true },
    // It loads its code when first shown; an answer asked at the program's start would be stale then.
    { page: "desktop-search.html", marked: false },
  ])("$page is marked as asking at its start: $marked", ({ page, marked }) => {
    const html = readFileSync(new URL(`../../${page}`, import.meta.url), "utf8");
    expect(/<html[^>]*\sdata-session-at-start[\s>]/.test(html)).toBe(marked);
  });

  it("asks nothing outside the program, and ends silently when the program's interface throws", () => {
    expect(run({ sessionAtStart: true }).sessionAsked).toBeUndefined();
    const broken = run({
      sessionAtStart: true,
      invoke: () => {
        throw new Error("no bridge");
      },
      stored: { "vindra-theme": "dark" },
    });
    expect(broken).toEqual({ dark: true, lang: "pt-BR", sessionAsked: undefined });
  });
});
