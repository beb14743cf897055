import { sourceCatalogs } from "@vindra/i18n";
import { afterEach, describe, expect, it, vi } from "vitest";
import { setCurrentLocale } from "./locale";
import { t, translate, translateKey } from "./translate";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("translators", () => {
  it("look keys up with pt-BR fallback and placeholders", () => {
    expect(translateKey("es", "common.save")).toBe("Guardar");
    expect(translateKey("en", "desktop.updateAvailable", { version: "0.16.0" })).toBe("Update 0.16.0 available.");
    expect(translateKey("en", "contextMenu.newRecordOnDate", { date: null })).toBe("New record on {{date}}");
    expect(translateKey("en", "missing.key" as never)).toBe("missing.key");
  });

  it("show the Portuguese text until the language's catalog arrives, then its translation", async () => {
    vi.stubGlobal("document", { documentElement: { lang: "" } });
    setCurrentLocale("es");
    expect(t("notFound.title")).toBe("Página no encontrada");
    expect(sourceCatalogs.get("es")).toBeUndefined();
    expect(translate("Entre com sua conta Kelbor")).toBe("Entre com sua conta Kelbor");
    await sourceCatalogs.load("es");
    expect(translate("Entre com sua conta Kelbor")).toBe("Inicia sesión con tu cuenta Kelbor");
    expect(translate("Um texto sem tradução")).toBe("Um texto sem tradução");
    setCurrentLocale("pt-BR");
    expect(translate("Entre com sua conta Kelbor")).toBe("Entre com sua conta Kelbor");
  });
});
