import { afterEach, describe, expect, it } from "vitest";
import { z } from "zod";
import { setCurrentLocale } from "../../i18n/locale";
import { API_ERROR_CODES } from "@vindra/contract";
import { fileNameFromContentDisposition } from "./content-disposition";
import { errorFromAnswer } from "./envelope";
import { ApiRequestError } from "./error";
import { apiErrorMessage } from "./messages";
import { en } from "./messages/en";
import { es } from "./messages/es";
import { ptBR } from "./messages/pt-BR";

afterEach(() => setCurrentLocale("pt-BR"));

describe("reading the error envelope", () => {
  it.each([
    {
      name: "complete envelope",
      body: JSON.stringify({ error: { code: "FORBIDDEN", message: "Nope", requestId: "env-id", details: { a: 1 } } }),
      want: { code: "FORBIDDEN", message: "Nope", requestId: "env-id", details: { a: 1 } },
    },
    {
      name: "HTML body",
      body: "<html>Bad gateway</html>",
      want: { code: "INTERNAL", message: "A API respondeu com status 502.", requestId: "header-id", details: undefined },
    },
    {
      name: "members of the wrong type",
      body: JSON.stringify({ error: { code: 7, message: "", requestId: null } }),
      want: { code: "INTERNAL", message: "A API respondeu com status 502.", requestId: "header-id", details: undefined },
    },
    {
      name: "empty body",
      body: "",
      want: { code: "INTERNAL", message: "A API respondeu com status 502.", requestId: "header-id", details: undefined },
    },
  ])("$name", ({ body, want }) => {
    const error = errorFromAnswer(502, body, "header-id");
    expect(error).toBeInstanceOf(ApiRequestError);
    expect(error.name).toBe("ApiRequestError");
    expect({ code: error.code, message: error.message, requestId: error.requestId, details: error.details }).toEqual(want);
  });
});

/** What a schema's check of an answer throws: its message is a JSON report of the issues. */
function unreadableAnswer(): unknown {
  const answer = z.object({ value: z.number().max(1e15) }).safeParse({ value: 4111111111111111 });
  return answer.error;
}

describe("apiErrorMessage", () => {
  const apiError = (code: string, message: string) => new ApiRequestError({ status: 400, code, message });

  it.each([
    { locale: "es", error: apiError("FORBIDDEN", "Forbidden (server)"), fallback: undefined, want: es.FORBIDDEN },
    { locale: "en", error: apiError("NETWORK", "client text"), fallback: "fb", want: en.NETWORK },
    { locale: "pt-BR", error: apiError("SOMETHING_NEW", "Server words"), fallback: "fb", want: "Server words" },
    { locale: "en", error: apiError("SOMETHING_NEW", ""), fallback: "fb", want: "fb" },
    { locale: "en", error: apiError("SOMETHING_NEW", ""), fallback: undefined, want: en.INTERNAL },
    { locale: "es", error: new Error("Own message"), fallback: "fb", want: "Own message" },
    { locale: "es", error: new Error(""), fallback: "fb", want: "fb" },
    { locale: "es", error: "a string", fallback: undefined, want: es.INTERNAL },
    { locale: "pt-BR", error: null, fallback: "fb", want: "fb" },
  ] as const)("$locale $error → $want", ({ locale, error, fallback, want }) => {
    setCurrentLocale(locale);
    expect(apiErrorMessage(error, fallback)).toBe(want);
  });

  it("shows the fallback for an answer the client could not read, never the check's report", () => {
    setCurrentLocale("en");
    expect([apiErrorMessage(unreadableAnswer(), "fb"), apiErrorMessage(unreadableAnswer())]).toEqual(["fb", en.INTERNAL]);
  });

  it("has a sentence for every code and NETWORK in each language", () => {
    const codes = [...API_ERROR_CODES, "NETWORK"].sort();
    for (const catalog of [ptBR, en, es]) {
      expect(Object.keys(catalog).sort()).toEqual(codes);
      expect(Object.values(catalog).filter((text) => text.trim() === "")).toEqual([]);
    }
  });
});

describe("file name of a download", () => {
  it.each([
    ['attachment; filename="report.csv"', "report.csv"],
    ['attachment; FileName="a \\"b\\".csv"', 'a "b".csv'],
    ["attachment; filename=plain.csv", "plain.csv"],
    ["attachment; filename*=UTF-8''relat%C3%B3rio.csv", "relatório.csv"],
    ["attachment; filename=\"fallback.csv\"; filename*=utf-8''pr%C3%A9f%C3%A9r%C3%A9.csv", "préféré.csv"],
    ["attachment; filename*=UTF-8''%E0%A4%A; filename=\"ok.csv\"", "ok.csv"],
    ["attachment", null],
    ['attachment; filename=""', null],
    [null, null],
  ])("%s", (header, want) => {
    expect(fileNameFromContentDisposition(header)).toBe(want);
  });
});
