import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { keyCatalogs } from "../src/index";
import enSource from "../src/source/en";
import esSource from "../src/source/es";

const repository = fileURLToPath(new URL("../../..", import.meta.url));
const PLURAL_SUFFIXES = ["_zero", "_one", "_two", "_few", "_many", "_other"];

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return name === "node_modules" || name === "dist" ? [] : sourceFiles(path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

function roots(): string[] {
  const packages = join(repository, "packages");
  return [
    join(repository, "web/src"),
    ...readdirSync(packages)
      .map((name) => join(packages, name, "src"))
      .filter((path) => statSync(path, { throwIfNoEntry: false })?.isDirectory()),
  ];
}

const LITERAL = String.raw`"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*'|` + "`(?:[^`\\\\$]|\\\\.)*`";
const KEY_CALL = new RegExp(String.raw`(?<![\w$])t\(\s*(${LITERAL})`, "g");
const TEXT_CALL = new RegExp(String.raw`(?<![\w$])(?:tr|translate)\(\s*(${LITERAL})`, "g");

function decode(literal: string): string {
  const quote = literal[0];
  const body = literal.slice(1, -1);
  if (quote === '"') return JSON.parse(literal) as string;
  return JSON.parse(`"${body.replace(new RegExp(`\\\\${quote}`, "g"), quote ?? "").replace(/"/g, '\\"')}"`) as string;
}

interface Use {
  file: string;
  text: string;
}

function uses(pattern: RegExp): Use[] {
  return roots()
    .flatMap(sourceFiles)
    .flatMap((file) =>
      [...readFileSync(file, "utf8").matchAll(pattern)].map((match) => ({
        file: relative(repository, file),
        text: decode(match[1] ?? '""'),
      })),
    );
}

const has = (catalog: Readonly<Record<string, string>>, text: string) =>
  [text, ...PLURAL_SUFFIXES.map((suffix) => text + suffix)].some((key) => Object.hasOwn(catalog, key));

describe("every translated text of the client is in the catalogs", () => {
  it("finds the dotted keys in the key catalog", () => {
    const missing = uses(KEY_CALL).filter((use) => !has(keyCatalogs["pt-BR"], use.text));
    expect(missing).toEqual([]);
  });

  it("finds the Portuguese texts in the English and Spanish catalogs", () => {
    const found = uses(TEXT_CALL);
    expect(found.map((use) => use.text)).toContain("Vindra");
    const missing = found.filter((use) => !has(enSource, use.text) || !has(esSource, use.text));
    expect(missing).toEqual([]);
  });
});
