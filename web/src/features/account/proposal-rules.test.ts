import type { McpProposal } from "@vindra/contract/content";
import { describe, expect, it } from "vitest";
import { countdown, effectiveStatus, filterProposals, partitionProposals, selectedProposal } from "./proposal-rules";

const NOW = Date.parse("2026-06-10T12:00:00Z");
const at = (seconds: number) => new Date(NOW + seconds * 1000).toISOString();

function proposal(id: string, status: McpProposal["status"], expiresIn: number, extra: Partial<McpProposal> = {}): McpProposal {
  return {
    id,
    status,
    kind: "page",
    workspaceId: "w",
    documentId: "d",
    createdDocumentId: null,
    documentTitle: `Doc ${id}`,
    connectionId: null,
    clientId: "client",
    connectionName: null,
    base: null,
    digest: "x",
    createdAt: at(-60),
    expiresAt: at(expiresIn),
    decidedAt: null,
    appliedAt: null,
    errorCode: null,
    errorMessage: null,
    receipt: null,
    accessLost: false,
    canApply: true,
    canReject: true,
    ...extra,
  };
}

describe("countdown", () => {
  it.each([
    [-1, { kind: "expired" }],
    [59, { kind: "under-minute" }],
    [60, { kind: "under-minute" }],
    [61, { kind: "minutes", value: 2 }],
    [3600, { kind: "minutes", value: 60 }],
    [90 * 60, { kind: "hours", value: 2 }],
  ])("%s s left reads %j", (seconds, expected) => {
    expect(countdown(at(seconds), NOW)).toEqual(expected);
  });

  it("shows none for a time it cannot read", () => {
    expect(countdown("amanhã", NOW)).toBeNull();
  });
});

describe("the list", () => {
  const list = [
    proposal("a", "applied", 600),
    proposal("b", "pending", -1, { connectionName: "Assistente do trabalho" }),
    proposal("c", "pending", 600, { kind: "board" }),
  ];

  it("takes a pending proposal past its time as expired and closed", () => {
    expect(effectiveStatus(list[1]!, NOW)).toBe("expired");
    const partition = partitionProposals(list, NOW);
    expect(partition.pending.map((p) => p.id)).toEqual(["c"]);
    expect(partition.closed.map((p) => p.id)).toEqual(["a", "b"]);
  });

  it.each([
    { filter: "all" as const, query: "", ids: ["c", "a", "b"] },
    { filter: "closed" as const, query: "", ids: ["a", "b"] },
    { filter: "all" as const, query: "  TRABALHO ", ids: ["b"] },
    { filter: "all" as const, query: "quadro", ids: ["c"] },
    { filter: "pending" as const, query: "trabalho", ids: [] },
  ])("$filter with «$query» lists $ids", ({ filter, query, ids }) => {
    const found = filterProposals(partitionProposals(list, NOW), filter, query, {
      untitled: "Documento indisponível",
      kindLabel: (kind) => (kind === "board" ? "Quadro" : "Página"),
    });
    expect(found.map((p) => p.id)).toEqual(ids);
  });

  it("keeps the chosen proposal while it is listed, else selects the first", () => {
    expect(selectedProposal(list, "b")?.id).toBe("b");
    expect(selectedProposal(list.slice(2), "b")?.id).toBe("c");
    expect(selectedProposal([], "b")).toBeNull();
  });
});
