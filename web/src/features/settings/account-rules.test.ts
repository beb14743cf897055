import { describe, expect, it } from "vitest";
import { archiveFileName, jsonExportText, profileEmail, profileInitials, profileName } from "./account-rules";

describe("the profile", () => {
  it.each([
    { user: { name: "Ana Souza", email: "ana@vindra.test", sub: "s" }, name: "Ana Souza", email: "ana@vindra.test" },
    { user: { email: "ana@vindra.test", sub: "s" }, name: "ana@vindra.test", email: null },
    { user: { sub: "sub-1" }, name: "sub-1", email: null },
    { user: {}, name: "—", email: null },
  ])("names $name", ({ user, name, email }) => {
    expect(profileName(user)).toBe(name);
    expect(profileEmail(user)).toBe(email);
  });

  it.each([
    ["ana souza lima", "tr", "AS"],
    ["iris", "tr", "İ"],
    ["iris", "en", "I"],
    ["élodie", "pt-BR", "É"],
    ["—", "pt-BR", "?"],
  ])("draws %s in %s as %s", (name, locale, initials) => {
    expect(profileInitials(name, locale)).toBe(initials);
  });
});

describe("the export files", () => {
  it("indents the JSON by two spaces and dates the archive in UTC", () => {
    expect(jsonExportText({ a: { b: 1 } })).toBe('{\n  "a": {\n    "b": 1\n  }\n}');
    // Late evening in Brazil is already the next day in UTC.
    expect(archiveFileName(new Date("2026-03-01T01:30:00Z"))).toBe("vindra-conta-2026-03-01.zip");
  });
});
