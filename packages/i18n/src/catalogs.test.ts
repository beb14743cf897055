import { describe, expect, it } from "vitest";
import { keyCatalogs, LOCALES } from "./index";
import enSource from "./source/en";
import esSource from "./source/es";

const placeholders = (text: string) => [...text.matchAll(/\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g)].map((m) => m[1]).sort();

describe("catalogs", () => {
  it("hold the same keys in every language of the key catalog, none empty", () => {
    const keys = Object.keys(keyCatalogs["pt-BR"]).sort();
    for (const locale of LOCALES) {
      expect(Object.keys(keyCatalogs[locale]).sort()).toEqual(keys);
      expect(Object.values(keyCatalogs[locale]).filter((text) => text.trim() === "")).toEqual([]);
    }
  });

  it("hold the same Portuguese texts in the English and Spanish source catalogs", () => {
    expect(Object.keys(esSource).sort()).toEqual(Object.keys(enSource).sort());
  });

  it("keep every placeholder of the original in each translation", () => {
    const mismatches: string[] = [];
    for (const [key, text] of Object.entries(keyCatalogs["pt-BR"])) {
      for (const locale of LOCALES) {
        const translated = keyCatalogs[locale][key as keyof (typeof keyCatalogs)["pt-BR"]];
        if (placeholders(translated).join() !== placeholders(text).join()) mismatches.push(`${locale} ${key}`);
      }
    }
    for (const [name, catalog] of [
      ["en", enSource],
      ["es", esSource],
    ] as const) {
      for (const [original, translated] of Object.entries(catalog)) {
        const base = original.replace(/_(zero|one|two|few|many|other)$/, "");
        if (placeholders(translated).join() !== placeholders(base).join()) mismatches.push(`${name} ${original}`);
      }
    }
    expect(mismatches).toEqual([]);
  });

  it("carry the telling rows", () => {
    expect(keyCatalogs.es["common.save"]).toBe("Guardar");
    expect(keyCatalogs.en["desktop.updateAvailable"]).toBe("Update {{version}} available.");
    expect(enSource["Chave de API · expira em {{date}}"]).toBe("API key · expires on {{date}}");
    expect(enSource["Ctrl K"]).toBe("Ctrl K");
  });
});
