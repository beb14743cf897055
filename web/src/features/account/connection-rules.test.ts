import type { McpConnection } from "@vindra/contract/content";
import { describe, expect, it } from "vitest";
import {
  approvalPermission,
  connectionGroup,
  CONNECTOR_CLIENT_ID,
  selectionsFromTargets,
  summarizeTargets,
  targetProblem,
  targetsFromSelections,
} from "./connection-rules";

const NOW = Date.parse("2026-06-10T12:00:00Z");
const A = "11111111-1111-4111-8111-111111111111";
const B = "22222222-2222-4222-8222-222222222222";
const DOC1 = "d0c00001-0000-4000-8000-000000000001";
const DOC2 = "d0c00002-0000-4000-8000-000000000002";

describe("connection groups", () => {
  it.each([
    { status: "pending", expires: null, group: "pending" },
    { status: "active", expires: "2026-06-09T12:00:00Z", group: "expired" },
    { status: "pending", expires: "2026-06-10T12:00:00Z", group: "expired" },
    { status: "active", expires: "2026-06-11T12:00:00Z", group: "active" },
    { status: "revoked", expires: "2026-06-09T12:00:00Z", group: "revoked" },
    { status: "suspended", expires: null, group: "revoked" },
  ])("$status with a key ending $expires is $group", ({ status, expires, group }) => {
    const connection = { status, credentialExpiresAt: expires } as unknown as Pick<
      McpConnection,
      "status" | "credentialExpiresAt"
    >;
    expect(connectionGroup(connection, NOW)).toBe(group);
  });

  it("approves the connector read-only whatever was chosen", () => {
    expect(approvalPermission({ clientId: CONNECTOR_CLIENT_ID }, "write")).toBe("read");
    expect(approvalPermission({ clientId: "other" }, "write")).toBe("write");
  });
});

describe("targets", () => {
  it("reads a whole-workspace target over documents given before or after it", () => {
    const selections = selectionsFromTargets([
      { workspaceId: A, documentId: DOC1 },
      { workspaceId: B, documentId: DOC2 },
      { workspaceId: A, documentId: null },
      { workspaceId: B, documentId: DOC2 },
    ]);
    expect(selections).toEqual([
      { workspaceId: A, mode: "workspace", documentIds: [] },
      { workspaceId: B, mode: "documents", documentIds: [DOC2] },
    ]);
    expect(targetsFromSelections(selections)).toEqual([
      { workspaceId: A, documentId: null },
      { workspaceId: B, documentId: DOC2 },
    ]);
  });

  it.each([
    { selections: [], problem: "none" },
    { selections: [{ workspaceId: A, mode: "documents" as const, documentIds: [] }], problem: "no-documents" },
    {
      selections: [{ workspaceId: A, mode: "documents" as const, documentIds: Array.from({ length: 51 }, (_, i) => `doc-${i}`) }],
      problem: "too-many",
    },
    { selections: [{ workspaceId: A, mode: "workspace" as const, documentIds: [] }], problem: null },
  ])("finds $problem", ({ selections, problem }) => {
    expect(targetProblem(selections)).toBe(problem);
  });

  it("summarizes by workspace, naming unknown documents by the start of their id", () => {
    const lines = summarizeTargets(
      [
        { workspaceId: B, documentId: DOC1 },
        { workspaceId: A, documentId: null },
        { workspaceId: B, documentId: DOC2 },
      ],
      (id) => (id === A ? "Produto" : null),
      (_ws, doc) => (doc === DOC1 ? "Roteiro" : null),
    );
    expect(lines).toEqual([
      { workspaceId: B, workspaceName: null, whole: false, titles: ["Roteiro", "d0c00002…"] },
      { workspaceId: A, workspaceName: "Produto", whole: true, titles: [] },
    ]);
  });
});
