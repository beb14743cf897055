import type { DocumentMetadata } from "@vindra/contract";
import { describe, expect, it } from "vitest";
import { filterCandidates, pickerCandidates } from "./rules";

const doc = (id: string, title: string, kind: DocumentMetadata["kind"] = "board") => ({ id, title, kind }) as DocumentMetadata;

describe("the page picker's candidates", () => {
  const documents = [doc("a", "Ágil"), doc("b", "Roadmap ÇÃO"), doc("c", ""), doc("p", "Ata", "page"), doc("self", "Eu")];

  it.each([
    ["board", ["a", "b", "c"]],
    ["reference", ["a", "b", "c", "p"]],
  ] as const)("for a %s keeps its kinds and never the page itself", (kind, ids) => {
    expect(pickerCandidates(documents, "self", kind).map((d) => d.id)).toEqual(ids);
  });

  it.each([
    ["an empty or blank query keeps all", "   ", ["a", "b", "c", "self"]],
    ["matching ignores case, accents kept", "ági", ["a"]],
    ["an accentless query does not match accented letters", "agil", []],
    ["Portuguese lower-casing of Ç and Ã", "  çã ", ["b"]],
    ["an untitled board matches its untitled text", "sem tít", ["c"]],
  ])("%s", (_name, query, ids) => {
    const boards = pickerCandidates(documents, "p", "board");
    expect(filterCandidates(boards, query).map((d) => d.id)).toEqual(ids);
  });
});
