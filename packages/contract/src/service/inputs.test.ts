import { describe, expect, it } from "vitest";
import type { z } from "zod";
import {
  acceptWorkspaceInviteInputSchema,
  createDocumentInputSchema,
  createWorkspaceInputSchema,
  createWorkspaceInviteInputSchema,
  deleteDocumentQuerySchema,
  documentSearchQuerySchema,
  duplicateDocumentInputSchema,
  markNotificationsReadInputSchema,
  updateDocumentAccessInputSchema,
  updateDocumentCommentInputSchema,
  updateDocumentInputSchema,
} from "./index";

const A = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const B = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";

function issues(schema: z.ZodType, input: unknown) {
  const result = schema.safeParse(input);
  return result.success ? [] : result.error.issues.map((issue) => ({ path: issue.path, message: issue.message }));
}

describe("strict inputs with their messages", () => {
  it.each([
    {
      name: "document update with only version",
      schema: updateDocumentInputSchema,
      input: { version: 3 },
      message: "Informe ao menos um campo para atualizar",
    },
    {
      name: "clearShares without restricted visibility",
      schema: updateDocumentInputSchema,
      input: { version: 3, visibility: "workspace", clearShares: true },
      message: "clearShares exige visibility restricted",
    },
    {
      name: "clearShares alone still needs a change",
      schema: updateDocumentInputSchema,
      input: { version: 3, clearShares: true },
      message: "Informe ao menos um campo para atualizar",
    },
    {
      name: "update with both neighbours",
      schema: updateDocumentInputSchema,
      input: { version: 3, beforeId: A, afterId: B },
      message: "Use beforeId ou afterId, não ambos",
    },
    {
      name: "duplicate with both neighbours",
      schema: duplicateDocumentInputSchema,
      input: { beforeId: A, afterId: B },
      message: "Use beforeId ou afterId, não ambos",
    },
    {
      name: "workspace invitation as owner",
      schema: createWorkspaceInviteInputSchema,
      input: { role: "owner" },
      message: "Convites criam editor ou leitor; owner exige promoção manual",
    },
    {
      name: "comment update with nothing",
      schema: updateDocumentCommentInputSchema,
      input: {},
      message: "Informe o corpo ou o estado de resolução",
    },
    { name: "mark read with nothing", schema: markNotificationsReadInputSchema, input: {}, message: "Informe ids ou all" },
    {
      name: "mark read with an empty id list",
      schema: markNotificationsReadInputSchema,
      input: { ids: [] },
      message: "Informe ids ou all",
    },
  ])("$name is refused with its message", ({ schema, input, message }) => {
    expect(issues(schema, input).map((issue) => issue.message)).toContain(message);
  });

  it("points a duplicated grant at its second occurrence", () => {
    const input = {
      visibility: "restricted",
      aclVersion: 2,
      grants: [
        { userId: A, permission: "view" },
        { userId: B, permission: "edit" },
        { userId: A.toUpperCase(), permission: "edit" },
      ],
    };
    expect(issues(updateDocumentAccessInputSchema, input)).toEqual([
      { path: ["grants", 2, "userId"], message: "Usuário duplicado nos grants" },
    ]);
  });

  it.each([
    { name: "unknown member", schema: updateDocumentInputSchema, input: { version: 1, title: "x", colour: "red" } },
    { name: "version 0", schema: updateDocumentInputSchema, input: { version: 0, title: "x" } },
    { name: "blank workspace name", schema: createWorkspaceInputSchema, input: { name: "   " } },
    { name: "121-character workspace name", schema: createWorkspaceInputSchema, input: { name: "a".repeat(121) } },
    { name: "title over 200 after trimming", schema: createDocumentInputSchema, input: { kind: "page", title: "t".repeat(201) } },
    { name: "15-character invitation token", schema: acceptWorkspaceInviteInputSchema, input: { token: "a".repeat(15) } },
    {
      name: "invitation with a bad address",
      schema: createWorkspaceInviteInputSchema,
      input: { role: "editor", email: "nobody" },
    },
    { name: "blank duplicate title", schema: duplicateDocumentInputSchema, input: { title: "  " } },
    { name: "search limit 51", schema: documentSearchQuerySchema, input: { q: "plan", limit: "51" } },
    {
      name: "search time without offset",
      schema: documentSearchQuerySchema,
      input: { q: "plan", updatedAfter: "2024-05-01T10:00:00" },
    },
    { name: "blank delete version", schema: deleteDocumentQuerySchema, input: { version: "" } },
  ])("refuses $name", ({ schema, input }) => {
    expect(schema.safeParse(input).success).toBe(false);
  });

  it.each([
    {
      name: "workspace kind defaults to team",
      schema: createWorkspaceInputSchema,
      input: { name: "  Time  " },
      output: { name: "Time", kind: "team" },
    },
    {
      name: "document title defaults to empty",
      schema: createDocumentInputSchema,
      input: { kind: "board" },
      output: { kind: "board", title: "" },
    },
    {
      name: "title trimmed before its length counts",
      schema: createDocumentInputSchema,
      input: { kind: "page", title: ` ${"t".repeat(200)} ` },
      output: { kind: "page", title: "t".repeat(200) },
    },
    {
      name: "restricted clearShares",
      schema: updateDocumentInputSchema,
      input: { version: 2, visibility: "restricted", clearShares: true },
      output: { version: 2, visibility: "restricted", clearShares: true },
    },
    {
      name: "icon cleared",
      schema: updateDocumentInputSchema,
      input: { version: 2, icon: null },
      output: { version: 2, icon: null },
    },
    {
      name: "version read from the query string",
      schema: deleteDocumentQuerySchema,
      input: { version: "7" },
      output: { version: 7 },
    },
    {
      name: "invitation address trimmed",
      schema: createWorkspaceInviteInputSchema,
      input: { role: "viewer", email: " ana@example.com " },
      output: { role: "viewer", email: "ana@example.com" },
    },
    { name: "mark everything read", schema: markNotificationsReadInputSchema, input: { all: true }, output: { all: true } },
  ])("accepts $name", ({ schema, input, output }) => {
    expect(schema.parse(input)).toEqual(output);
  });

  it("normalises search times to the same instant in UTC", () => {
    const query = documentSearchQuerySchema.parse({
      q: "  plano ",
      offset: "20",
      updatedAfter: "2024-05-01T10:00:00-03:00",
      updatedBefore: "2024-05-02T08:30:15.5+02:00",
    });
    expect(query).toEqual({
      q: "plano",
      offset: 20,
      updatedAfter: "2024-05-01T13:00:00.000Z",
      updatedBefore: "2024-05-02T06:30:15.500Z",
    });
  });
});
