import { describe, expect, it } from "vitest";
import type { z } from "zod";
import {
  approveMcpConnectionInputSchema,
  boardSnapshotPayloadSchema,
  collaborationClientMessageSchema,
  collaborationTicketSchema,
  fitsFrame,
  readClientFrame,
  readServerFrame,
  createAssetIntentInputSchema,
  installBoardLibraryInputSchema,
  pageContentPayloadSchema,
  pageProposalCommandSchema,
  updateBoardLibraryInputSchema,
} from "./index";

const ID = "0b6f8a52-3c1d-4e2f-9a7b-1c2d3e4f5a6b";
const OTHER = "7e0c9d3a-5b2f-4c1e-8d6a-9f0e1d2c3b4a";

function messages(schema: z.ZodType, input: unknown): string[] {
  const result = schema.safeParse(input);
  return result.success ? [] : result.error.issues.map((issue) => issue.message);
}

const hello = { type: "hello", ticket: "t", clientId: ID, awarenessClientId: 42 };

describe("collaboration frames", () => {
  it.each([
    { name: "hello", frame: hello, valid: true },
    { name: "hello with lastSeq", frame: { ...hello, lastSeq: 0 }, valid: true },
    { name: "hello with an unknown member", frame: { ...hello, room: "x" }, valid: false },
    { name: "hello with an empty ticket", frame: { ...hello, ticket: "" }, valid: false },
    { name: "page update in Base64", frame: { type: "page:update", updateId: ID, update: "AAEC" }, valid: true },
    { name: "page update not in Base64", frame: { type: "page:update", updateId: ID, update: "not base64!" }, valid: false },
    { name: "page update without padding", frame: { type: "page:update", updateId: ID, update: "AAE" }, valid: false },
    { name: "seed complete", frame: { type: "page:seed-complete" }, valid: true },
    { name: "empty board ops", frame: { type: "board:ops", messageId: ID, ops: [] }, valid: false },
    {
      name: "501 board ops",
      frame: { type: "board:ops", messageId: ID, ops: Array.from({ length: 501 }, () => ({})) },
      valid: false,
    },
    { name: "unknown type", frame: { type: "pong" }, valid: false },
  ])("$name: $valid", ({ frame, valid }) => {
    expect(collaborationClientMessageSchema.safeParse(frame).success).toBe(valid);
  });
});

describe("reading frames", () => {
  it.each([
    ["a server frame", readServerFrame, { type: "page:ack", updateId: ID }, "frame"],
    ["a server frame with extra fields", readServerFrame, { type: "pong", at: 1 }, "frame"],
    ["a known type with broken fields", readServerFrame, { type: "page:update", update: "not base64!" }, "malformed"],
    ["a type of the other direction", readServerFrame, { type: "ping" }, "ignored"],
    ["no JSON", readServerFrame, "{oops", "ignored"],
    ["a client frame", readClientFrame, { type: "ping" }, "frame"],
    ["a client frame with a member too many", readClientFrame, { type: "ping", x: 1 }, "malformed"],
    ["a client frame of no known type", readClientFrame, { type: "pong" }, "ignored"],
  ] as const)("%s", (_name, read, value, kind) => {
    expect(read(typeof value === "string" ? value : JSON.stringify(value)).kind).toBe(kind);
  });

  it("refuses a frame above 12 MiB of UTF-8", () => {
    expect(fitsFrame("a".repeat(12 * 1024 * 1024 + 1))).toBe(false);
    expect(fitsFrame("€".repeat(4 * 1024 * 1024))).toBe(true);
    expect(fitsFrame(`${"€".repeat(4 * 1024 * 1024)}a`)).toBe(false);
  });
});

describe("collaboration ticket", () => {
  const ticket = {
    ticket: "opaque",
    expiresAt: "2024-05-01T10:00:00Z",
    expiresInSeconds: 60,
    documentId: ID,
    workspaceId: OTHER,
    generation: 1,
    engine: "vindra.page.html",
    mode: "write",
    page: { seeded: false, state: null, lastSeq: 0, stateSeq: 0 },
  };

  it.each([
    { name: "without an owner address", extra: {}, valid: true },
    { name: "with a wss owner address", extra: { ownerUrl: "wss://owner.example.com/collaboration" }, valid: true },
    { name: "with an https owner address", extra: { ownerUrl: "https://owner.example.com/collaboration" }, valid: false },
    { name: "with a script owner address", extra: { ownerUrl: "javascript:alert(1)" }, valid: false },
    { name: "with generation 0", extra: { generation: 0 }, valid: false },
  ])("$name", ({ extra, valid }) => {
    expect(collaborationTicketSchema.safeParse({ ...ticket, ...extra }).success).toBe(valid);
  });
});

describe("content payloads and inputs", () => {
  it.each([
    {
      name: "page payload with an extra member",
      schema: pageContentPayloadSchema,
      input: {
        format: "vindra.page.html",
        formatVersion: 1,
        documentId: ID,
        generation: 1,
        schemaVersion: 1,
        html: "",
        extra: 1,
      },
    },
    {
      name: "page payload of another format version",
      schema: pageContentPayloadSchema,
      input: { format: "vindra.page.html", formatVersion: 2, documentId: ID, generation: 1, schemaVersion: 1, html: "" },
    },
    {
      name: "snapshot payload with the ops media type",
      schema: boardSnapshotPayloadSchema,
      input: { codec: "json-v1", formatVersion: 1, data: "{}", mediaType: "application/vnd.vindra.board.ops+json" },
    },
  ])("refuses $name", ({ schema, input }) => {
    expect(schema.safeParse(input).success).toBe(false);
  });

  it.each([
    {
      name: "a bad checksum",
      schema: createAssetIntentInputSchema,
      input: { mime: "image/png", size: 10, checksumSha256: "abc" },
      message: "checksum sha256 inválido",
    },
    {
      name: "a library id without a dot",
      schema: installBoardLibraryInputSchema,
      input: { id: "shapes", version: "1.0.0" },
      message: "Use um identificador reverse-DNS",
    },
    {
      name: "an upper-case library id",
      schema: installBoardLibraryInputSchema,
      input: { id: "Com.Example", version: "1.0.0" },
      message: "Use um identificador reverse-DNS",
    },
    {
      name: "a version that is not SemVer",
      schema: installBoardLibraryInputSchema,
      input: { id: "com.example.shapes", version: "1.0.0.0" },
      message: "Use uma versão SemVer",
    },
    {
      name: "a library update with nothing",
      schema: updateBoardLibraryInputSchema,
      input: {},
      message: "Informe version ou enabled",
    },
    {
      name: "a connection naming a workspace twice",
      schema: approveMcpConnectionInputSchema,
      input: { targets: [{ workspaceId: ID }, { workspaceId: ID, documentId: null }] },
      message: "Alvo duplicado na conexão",
    },
  ])("refuses $name with its message", ({ schema, input, message }) => {
    expect(messages(schema, input)).toContain(message);
  });

  it.each([
    {
      name: "a pre-release library",
      schema: installBoardLibraryInputSchema,
      input: { id: " com.example.shapes ", version: "2.1.0-beta.1+build.5" },
    },
    {
      name: "one workspace with two documents",
      schema: approveMcpConnectionInputSchema,
      input: {
        targets: [
          { workspaceId: ID, documentId: ID },
          { workspaceId: ID, documentId: OTHER },
        ],
      },
    },
    {
      name: "an insert at the start",
      schema: pageProposalCommandSchema,
      input: { type: "insert_block", blockId: ID, afterBlockId: null, block: { type: "paragraph", text: "Olá" } },
    },
  ])("accepts $name", ({ schema, input }) => {
    expect(schema.safeParse(input).success).toBe(true);
  });
});
