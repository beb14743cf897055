import { describe, expect, it } from "vitest";
import {
  parseSearchText,
  validateAccountSearch,
  validateDocumentSearch,
  validateInvitationSearch,
  validateLoginSearch,
} from "./search";
import { validateWorkspaceSettingsSearch } from "../../features/workspace";

describe("search parameters of the routes", () => {
  it.each<{
    name: string;
    validate: (search: Record<string, unknown>) => unknown;
    search: Record<string, unknown>;
    result: unknown;
  }>([
    { name: "comment kept trimmed", validate: validateDocumentSearch, search: { comment: "  c-1 " }, result: { comment: "c-1" } },
    { name: "comment of blanks dropped", validate: validateDocumentSearch, search: { comment: "   " }, result: {} },
    { name: "comment missing", validate: validateDocumentSearch, search: {}, result: {} },
    { name: "comment repeated", validate: validateDocumentSearch, search: { comment: ["a", "b"] }, result: {} },
    { name: "settings people", validate: validateWorkspaceSettingsSearch, search: { tab: "people" }, result: { tab: "people" } },
    { name: "settings trash", validate: validateWorkspaceSettingsSearch, search: { tab: "trash" }, result: { tab: "trash" } },
    {
      name: "settings unknown tab",
      validate: validateWorkspaceSettingsSearch,
      search: { tab: "billing" },
      result: { tab: "overview" },
    },
    { name: "settings no tab", validate: validateWorkspaceSettingsSearch, search: {}, result: { tab: "overview" } },
    {
      name: "account assistants",
      validate: validateAccountSearch,
      search: { tab: "assistentes" },
      result: { tab: "assistentes" },
    },
    { name: "account data", validate: validateAccountSearch, search: { tab: "dados" }, result: { tab: "dados" } },
    { name: "account unknown tab", validate: validateAccountSearch, search: { tab: "plano" }, result: { tab: "geral" } },
    { name: "account tab in another case", validate: validateAccountSearch, search: { tab: "Dados" }, result: { tab: "geral" } },
    { name: "login return address", validate: validateLoginSearch, search: { returnTo: "/w/1" }, result: { returnTo: "/w/1" } },
    { name: "login without one", validate: validateLoginSearch, search: {}, result: {} },
    {
      name: "invitation token of digits stays text",
      validate: validateInvitationSearch,
      search: { token: "0123" },
      result: { token: "0123" },
    },
    { name: "invitation token that is not text", validate: validateInvitationSearch, search: { token: 5 }, result: {} },
  ])("$name", ({ validate, search, result }) => {
    expect(validate(search)).toStrictEqual(result);
  });
});

describe("the address's query", () => {
  it.each([
    { query: "?block=2025", search: { block: "2025" } },
    { query: "?comment=0042&block=1e3", search: { comment: "0042", block: "1e3" } },
    { query: "?tab=true&empty=", search: { tab: "true", empty: "" } },
    { query: "block=a%20b", search: { block: "a b" } },
    { query: "?comment=1&comment=2", search: { comment: ["1", "2"] } },
    { query: "", search: {} },
  ])("$query keeps every value as text", ({ query, search }) => {
    expect(parseSearchText(query)).toStrictEqual(search);
  });

  it("an all-digit comment id reaches the document route", () => {
    expect(validateDocumentSearch(parseSearchText("?comment=2025"))).toStrictEqual({ comment: "2025" });
  });
});
