import { describe, expect, it } from "vitest";
import {
  API_ERROR_CODES,
  documentMetadataSchema,
  documentNotificationSchema,
  notificationEventSchema,
  workspaceSummarySchema,
} from "./index";

const ID = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const TIME = "2024-05-01T10:00:00.000Z";

const summary = {
  id: ID,
  name: "Produto",
  kind: "team",
  role: "editor",
  ownerDisplayName: "Ana",
  createdAt: TIME,
  updatedAt: TIME,
};

const notification = {
  id: ID,
  type: "mention",
  workspaceId: ID,
  documentId: ID,
  documentTitle: "Plano",
  documentKind: "page",
  commentId: null,
  blockId: null,
  recordId: null,
  actorId: ID,
  actorName: "Ana",
  snippet: null,
  createdAt: TIME,
  readAt: null,
};

describe("lenient answers", () => {
  it.each([
    {
      name: "workspace without access reads as member",
      schema: workspaceSummarySchema,
      input: summary,
      member: "access",
      value: "member",
    },
    {
      name: "guest access is kept",
      schema: workspaceSummarySchema,
      input: { ...summary, access: "guest" },
      member: "access",
      value: "guest",
    },
    {
      name: "notification without source reads as comment",
      schema: documentNotificationSchema,
      input: notification,
      member: "source",
      value: "comment",
    },
  ])("$name", ({ schema, input, member, value }) => {
    expect(schema.parse(input)).toHaveProperty(member, value);
  });

  it("ignores members it does not know", () => {
    expect(workspaceSummarySchema.parse({ ...summary, plan: "pro" })).not.toHaveProperty("plan");
  });

  it("takes only the known content engines in document metadata", () => {
    const metadata = {
      id: ID,
      workspaceId: ID,
      kind: "board",
      title: "",
      icon: null,
      pageWidth: "standard",
      parentId: null,
      sortKey: 1.5,
      visibility: "workspace",
      aclVersion: 1,
      contentEngine: "vindra.board.scene",
      contentSchemaVersion: 1,
      generation: 1,
      version: 4,
      createdBy: ID,
      createdAt: TIME,
      updatedAt: TIME,
      deletedAt: null,
    };
    expect(documentMetadataSchema.safeParse(metadata).success).toBe(true);
    expect(documentMetadataSchema.safeParse({ ...metadata, contentEngine: "vindra.board.v2" }).success).toBe(false);
  });

  it("keeps the service's own notification record strict", () => {
    const event = {
      id: ID,
      workspaceId: ID,
      recipientId: ID,
      actorId: ID,
      documentId: ID,
      recordId: null,
      commentId: null,
      type: "reply",
      source: "comment",
    };
    expect(notificationEventSchema.safeParse(event).success).toBe(true);
    expect(notificationEventSchema.safeParse({ ...event, extra: 1 }).success).toBe(false);
  });

  it("lists the error codes in the service's order", () => {
    expect(API_ERROR_CODES).toHaveLength(57);
    expect(API_ERROR_CODES.slice(0, 3)).toEqual(["INVALID_INPUT", "INVALID_JSON", "INVALID_PARENT"]);
    expect(API_ERROR_CODES.at(-1)).toBe("INTERNAL");
  });
});
