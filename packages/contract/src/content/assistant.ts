import { z } from "zod";
import { counter, timeTextSchema, trimmedText, uuidSchema } from "../service/common";
import { documentPageWidthSchema } from "../service/enums";

export const MCP_CONNECTION_STATUSES = ["pending", "active", "revoked"] as const;
export const MCP_CONNECTION_PERMISSIONS = ["read", "propose", "write"] as const;
export const MCP_PROPOSED_SCOPES = {
  read: "vindra:mcp:read",
  propose: "vindra:mcp:propose",
  write: "vindra:mcp:write",
} as const;
export const MCP_PROPOSAL_STATUSES = ["pending", "applying", "applied", "rejected", "expired", "conflict", "failed"] as const;
export const MCP_PROPOSAL_WARNING_CODES = [
  "text_clipped",
  "overlap",
  "outside_section",
  "illegible_at_fit",
  "preview_omitted",
  "image_unavailable",
] as const;
export const BOARD_PROPOSAL_COMMAND_TYPES = [
  "add_text",
  "add_note",
  "add_card",
  "add_shape",
  "add_frame",
  "add_reference",
  "add_image",
  "update_element",
  "connect_elements",
] as const;
export const PAGE_PROPOSAL_COMMAND_TYPES = [
  "insert_block",
  "insert_blocks",
  "insert_reference",
  "append_text",
  "set_block_text",
  "delete_block",
] as const;

export const MCP_PROPOSAL_LIMITS = {
  maxBoardCommands: 20,
  maxPageCommands: 10,
  maxTextChars: 10_000,
  maxPageTextChars: 4_000,
  ttlSeconds: 900,
  maxPendingPerConnection: 20,
} as const;

export const mcpConnectionStatusSchema = z.enum(MCP_CONNECTION_STATUSES);
export const mcpConnectionPermissionSchema = z.enum(MCP_CONNECTION_PERMISSIONS);
export const mcpProposalStatusSchema = z.enum(MCP_PROPOSAL_STATUSES);
export const mcpProposalWarningCodeSchema = z.enum(MCP_PROPOSAL_WARNING_CODES);
export type McpConnectionStatus = z.infer<typeof mcpConnectionStatusSchema>;
export type McpConnectionPermission = z.infer<typeof mcpConnectionPermissionSchema>;
export type McpProposalStatus = z.infer<typeof mcpProposalStatusSchema>;

// Connections

export const mcpConnectionTargetSchema = z.strictObject({
  workspaceId: uuidSchema,
  documentId: uuidSchema.nullable().optional(),
});
export type McpConnectionTarget = z.infer<typeof mcpConnectionTargetSchema>;

export const mcpConnectionSchema = z.object({
  id: uuidSchema,
  clientId: z.string(),
  credentialExpiresAt: timeTextSchema.nullable().optional(),
  clientName: z.string().nullable(),
  issuer: z.string(),
  permission: mcpConnectionPermissionSchema,
  scopes: z.array(z.string()),
  status: mcpConnectionStatusSchema,
  policyVersion: counter(1),
  targets: z.array(mcpConnectionTargetSchema),
  createdAt: timeTextSchema,
  approvedAt: timeTextSchema.nullable(),
  revokedAt: timeTextSchema.nullable(),
  lastUsedAt: timeTextSchema.nullable(),
});
export type McpConnection = z.infer<typeof mcpConnectionSchema>;
export const mcpConnectionsResultSchema = z.object({ connections: z.array(mcpConnectionSchema) });
export const mcpSetupResultSchema = z.object({ serverUrl: z.string().nullable() });

const connectionLabelSchema = trimmedText(1, 120);
export const createMcpApiKeyInputSchema = z.strictObject({ label: connectionLabelSchema });
export const createMcpApiKeyResultSchema = z.object({
  connection: mcpConnectionSchema,
  apiKey: z.string(),
  expiresAt: timeTextSchema,
});

export const approveMcpConnectionInputSchema = z
  .strictObject({
    label: connectionLabelSchema.optional(),
    permission: mcpConnectionPermissionSchema.optional(),
    targets: z.array(mcpConnectionTargetSchema).min(1).max(50),
  })
  .superRefine((input, context) => {
    const seen = new Set<string>();
    input.targets.forEach((target, index) => {
      const key = `${target.workspaceId.toLowerCase()}:${target.documentId?.toLowerCase() ?? ""}`;
      if (seen.has(key)) context.addIssue({ code: "custom", path: ["targets", index], message: "Alvo duplicado na conexão" });
      seen.add(key);
    });
  });

// Board commands

const strokeStyleSchema = z.enum(["solid", "dashed", "dotted"]);

export const mcpProposalElementStyleSchema = z.object({
  stroke: z.string().max(160).optional(),
  fill: z.string().max(160).optional(),
  strokeWidth: z.number().min(0.5).max(24).optional(),
  strokeStyle: strokeStyleSchema.optional(),
  opacity: z.number().min(0.05).max(1).optional(),
  fontSize: z.number().min(8).max(120).optional(),
  fontFamily: z.string().max(160).optional(),
  textAlign: z.enum(["left", "center", "right"]).optional(),
  borderRadius: z.number().min(0).max(999).optional(),
});
export const mcpProposalEdgeStyleSchema = z.object({
  stroke: z.string().max(160).optional(),
  strokeWidth: z.number().min(0.5).max(12).optional(),
  strokeStyle: strokeStyleSchema.optional(),
  startMarker: z.boolean().optional(),
  endMarker: z.boolean().optional(),
  curve: z.enum(["bezier", "step", "straight"]).optional(),
});

const size = z.number().min(1).max(20_000);
const placement = {
  x: z.number().optional(),
  y: z.number().optional(),
  width: size.optional(),
  height: size.optional(),
  locked: z.boolean().optional(),
  zIndex: z.number().int().optional(),
  style: mcpProposalElementStyleSchema.optional(),
};
const boardText = z.string().max(MCP_PROPOSAL_LIMITS.maxTextChars);
const label = z.string().max(300);
const elementRef = z.string().min(1).max(200);
const handleSchema = z.enum(["top", "right", "bottom", "left"]);

export const boardProposalCommandSchema = z.discriminatedUnion("type", [
  z.object({ type: z.literal("add_text"), elementId: uuidSchema, text: boardText, ...placement }),
  z.object({ type: z.literal("add_note"), elementId: uuidSchema, text: boardText, ...placement }),
  z.object({
    type: z.literal("add_card"),
    elementId: uuidSchema,
    title: z.string().max(200),
    body: z.string().max(4_000),
    data: z.record(z.string(), z.unknown()).optional(),
    ...placement,
  }),
  z.object({ type: z.literal("add_shape"), elementId: uuidSchema, shape: z.string().min(1).max(80), label, ...placement }),
  z.object({ type: z.literal("add_frame"), elementId: uuidSchema, label, ...placement }),
  z.object({
    type: z.literal("add_reference"),
    elementId: uuidSchema,
    targetDocumentId: uuidSchema,
    label: label.optional(),
    ...placement,
  }),
  z.object({
    type: z.literal("add_image"),
    elementId: uuidSchema,
    src: z.string().max(2_000).optional(),
    assetId: uuidSchema.optional(),
    alt: z.string().max(300),
    caption: z.string().max(500).optional(),
    ...placement,
  }),
  z.object({
    type: z.literal("update_element"),
    elementId: elementRef,
    patch: z.strictObject({
      x: z.number().optional(),
      y: z.number().optional(),
      width: size.optional(),
      height: size.optional(),
      rotation: z.number().min(-360).max(360).optional(),
      zIndex: z.number().int().optional(),
      locked: z.boolean().optional(),
      text: boardText.optional(),
      label: label.optional(),
      title: z.string().max(200).optional(),
      body: z.string().max(4_000).optional(),
      alt: z.string().max(300).optional(),
      caption: z.string().max(500).optional(),
      style: mcpProposalElementStyleSchema.optional(),
    }),
  }),
  z.object({
    type: z.literal("connect_elements"),
    edgeId: uuidSchema,
    sourceId: elementRef,
    targetId: elementRef,
    sourceHandle: handleSchema.optional(),
    targetHandle: handleSchema.optional(),
    label: label.optional(),
    style: mcpProposalEdgeStyleSchema.optional(),
  }),
]);
export type BoardProposalCommand = z.infer<typeof boardProposalCommandSchema>;

// Page commands

const pageText = z.string().max(MCP_PROPOSAL_LIMITS.maxPageTextChars);
const listItems = z.array(pageText).min(1).max(20);

export const pageInsertBlockSchema = z.discriminatedUnion("type", [
  z.object({ type: z.literal("paragraph"), text: pageText }),
  z.object({ type: z.literal("heading"), level: z.number().int().min(1).max(6), text: pageText }),
  z.object({ type: z.literal("bulletList"), items: listItems }),
  z.object({ type: z.literal("orderedList"), items: listItems }),
  z.object({ type: z.literal("blockquote"), text: pageText }),
  z.object({ type: z.literal("codeBlock"), language: z.string().trim().max(40).optional(), text: pageText }),
  z.object({ type: z.literal("horizontalRule") }),
  z.object({
    type: z.literal("image"),
    src: z.string().max(2_000).optional(),
    assetId: uuidSchema.optional(),
    alt: z.string().max(300),
    title: z.string().max(300).optional(),
    width: z.number().min(1).max(5_000).optional(),
    height: z.number().min(1).max(5_000).optional(),
    align: z.enum(["left", "center", "right"]).optional(),
  }),
  z.object({
    type: z.literal("table"),
    rows: z.array(z.array(pageText).min(1).max(8)).min(1).max(20),
    header: z.boolean().optional(),
  }),
  z.object({
    type: z.literal("taskList"),
    items: z
      .array(z.object({ text: pageText, checked: z.boolean().optional() }))
      .min(1)
      .max(20),
  }),
  z.object({
    type: z.literal("callout"),
    tone: z.enum(["info", "success", "warning", "danger", "neutral"]).optional(),
    emoji: z.string().max(16).optional(),
    text: pageText,
  }),
  z.object({ type: z.literal("reference"), targetDocumentId: uuidSchema }),
]);
export type PageInsertBlock = z.infer<typeof pageInsertBlockSchema>;

export const pageStoredInsertBlockSchema = z.object({ blockId: uuidSchema, block: pageInsertBlockSchema });

const afterBlockId = z.string().min(1).max(200).nullable().optional();
const blockRef = z.string().min(1).max(200);

export const pageProposalCommandSchema = z.discriminatedUnion("type", [
  z.object({
    type: z.literal("insert_block"),
    blockId: uuidSchema,
    afterBlockId,
    block: z.object({
      type: z.enum(["paragraph", "heading", "bulletList", "orderedList", "blockquote", "codeBlock", "horizontalRule"]),
      level: z.number().int().min(1).max(6).optional(),
      language: z.string().trim().max(40).optional(),
      text: pageText,
    }),
  }),
  z.object({
    type: z.literal("insert_blocks"),
    afterBlockId,
    blocks: z.array(pageStoredInsertBlockSchema).min(1).max(20),
  }),
  z.object({ type: z.literal("insert_reference"), blockId: uuidSchema, targetDocumentId: uuidSchema, afterBlockId }),
  z.object({ type: z.literal("append_text"), blockId: blockRef, text: z.string().min(1).max(4_000) }),
  z.object({ type: z.literal("set_block_text"), blockId: blockRef, text: pageText }),
  z.object({ type: z.literal("delete_block"), blockId: blockRef }),
]);
export type PageProposalCommand = z.infer<typeof pageProposalCommandSchema>;

export const documentCreationCommandSchema = z.object({
  type: z.literal("create_document"),
  documentId: uuidSchema,
  kind: z.enum(["page", "board"]),
  title: trimmedText(1, 200),
  parentId: uuidSchema.nullable(),
  icon: z.string().trim().max(16).nullable().optional(),
  pageWidth: documentPageWidthSchema.optional(),
});
export type DocumentCreationCommand = z.infer<typeof documentCreationCommandSchema>;

// Proposals

const digestSchema = z.string().min(1).max(200);

export const mcpProposalBaseSchema = z.object({ generation: counter(1), seq: counter(0), digest: digestSchema });
export const mcpProposalReceiptSchema = z.object({
  batchId: uuidSchema,
  lastSeq: counter(0),
  appliedAt: timeTextSchema,
  documentId: uuidSchema.nullable().optional(),
});
export const mcpProposalPreviewEntrySchema = z.object({
  operation: z.string().nullable(),
  target: z.string().nullable(),
  before: z.string().nullable(),
  after: z.string().nullable(),
});
export const mcpProposalWarningSchema = z.object({
  code: mcpProposalWarningCodeSchema,
  message: z.string(),
  target: z.string().nullable(),
});
const proposalKindSchema = z.enum(["board", "page", "document"]);
export const mcpProposalPreviewSchema = z.object({
  kind: proposalKindSchema,
  summary: z.string(),
  entries: z.array(mcpProposalPreviewEntrySchema),
  boardScene: z.unknown().optional(),
  warnings: z.array(mcpProposalWarningSchema),
});

export const mcpProposalSchema = z.object({
  id: uuidSchema,
  status: mcpProposalStatusSchema,
  kind: proposalKindSchema,
  workspaceId: uuidSchema,
  documentId: uuidSchema.nullable(),
  createdDocumentId: uuidSchema.nullable(),
  documentTitle: z.string().nullable(),
  connectionId: uuidSchema.nullable(),
  clientId: z.string(),
  connectionName: z.string().nullable(),
  base: mcpProposalBaseSchema.nullable(),
  digest: z.string(),
  createdAt: timeTextSchema,
  expiresAt: timeTextSchema,
  decidedAt: timeTextSchema.nullable(),
  appliedAt: timeTextSchema.nullable(),
  errorCode: z.string().nullable(),
  errorMessage: z.string().nullable(),
  boardCommands: z.array(boardProposalCommandSchema).max(MCP_PROPOSAL_LIMITS.maxBoardCommands).optional(),
  pageCommands: z.array(pageProposalCommandSchema).max(MCP_PROPOSAL_LIMITS.maxPageCommands).optional(),
  documentCommands: z.array(documentCreationCommandSchema).optional(),
  preview: mcpProposalPreviewSchema.optional(),
  receipt: mcpProposalReceiptSchema.nullable(),
  accessLost: z.boolean(),
  canApply: z.boolean(),
  applyBlockedReason: z.enum(["disabled", "expired", "no-edit-access", "connection", "targets", "unknown"]).nullable().optional(),
  canReject: z.boolean(),
});
export type McpProposal = z.infer<typeof mcpProposalSchema>;
export const mcpProposalsResultSchema = z.object({ proposals: z.array(mcpProposalSchema) });

export const decideMcpProposalInputSchema = z.strictObject({
  decision: z.enum(["approve", "reject"]),
  digest: digestSchema,
});
export const mcpProposalCommandSummarySchema = z.object({ type: z.string(), description: z.string() });
