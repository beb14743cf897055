import { z } from "zod";
import {
  collectionCellValueSchema,
  collectionFieldKindSchema,
  collectionFieldSettingsSchema,
  collectionViewConfigInputSchema,
  collectionViewLayoutSchema,
  documentKindSchema,
  documentPermissionSchema,
  documentPageWidthSchema,
  documentVisibilitySchema,
  notificationSourceSchema,
  notificationTypeSchema,
  supportedLocaleSchema,
  uuidSchema,
  workspaceKindSchema,
  workspaceRoleSchema,
} from "./contract.js";

/*
 * The data a reset loads. Times are given as days before the service clock at the reset, so that ages
 * (the trash's 30 days, "recent" documents) hold whenever the fixture is loaded.
 */

const id = uuidSchema.transform((value) => value.toLowerCase());
const daysAgo = z.number().min(0);

export const fixtureSchema = z.strictObject({
  workspaces: z
    .array(
      z.strictObject({
        id,
        name: z.string().min(1),
        kind: workspaceKindSchema.default("team"),
        createdDaysAgo: daysAgo.default(60),
      }),
    )
    .default([]),
  members: z
    .array(
      z.strictObject({
        workspaceId: id,
        userId: id,
        role: workspaceRoleSchema,
        status: z.enum(["active", "invited", "removed"]).default("active"),
        createdDaysAgo: daysAgo.default(60),
        /** For people who hold no account: the name the workspace shows. */
        name: z.string().min(1).optional(),
      }),
    )
    .default([]),
  /** Listed parents first; without a sortKey, siblings are numbered in the order given. */
  documents: z
    .array(
      z.strictObject({
        id,
        workspaceId: id,
        kind: documentKindSchema,
        title: z.string(),
        icon: z.string().nullable().default(null),
        pageWidth: documentPageWidthSchema.default("standard"),
        parentId: id.nullable().default(null),
        sortKey: z.number().optional(),
        visibility: documentVisibilitySchema.default("workspace"),
        version: z.number().int().min(1).default(1),
        createdBy: id,
        createdDaysAgo: daysAgo.default(30),
        updatedDaysAgo: daysAgo.default(1),
        deletedDaysAgo: daysAgo.nullable().default(null),
        grants: z.array(z.strictObject({ userId: id, permission: documentPermissionSchema })).default([]),
      }),
    )
    .default([]),
  /** Page bodies; each entry of `revisions` is one saved revision, the last one current. */
  pages: z
    .array(
      z.strictObject({
        documentId: id,
        revisions: z.array(z.strictObject({ html: z.string(), json: z.unknown().optional(), by: id, daysAgo })).min(1),
      }),
    )
    .default([]),
  /** Board contents: each scene becomes the board's snapshot at sequence 0. */
  boards: z.array(z.strictObject({ documentId: id, scene: z.unknown(), by: id, daysAgo })).default([]),
  notifications: z
    .array(
      z.strictObject({
        id,
        recipientId: id,
        documentId: id,
        type: notificationTypeSchema,
        source: notificationSourceSchema.default("comment"),
        commentId: id.nullable().default(null),
        blockId: id.nullable().default(null),
        actorId: id,
        snippet: z.string().nullable().default(null),
        createdDaysAgo: daysAgo.default(0),
        read: z.boolean().default(false),
      }),
    )
    .default([]),
  /** Comments in the order written; a reply names a parent listed before it. */
  comments: z
    .array(
      z.strictObject({
        id,
        documentId: id,
        blockId: id,
        parentCommentId: id.nullable().default(null),
        authorId: id,
        body: z.string().min(1),
        createdDaysAgo: daysAgo.default(0),
        resolved: z.boolean().default(false),
      }),
    )
    .default([]),
  /** The fields, views and records of collection documents; a collection left out starts with one empty table view. */
  collections: z
    .array(
      z.strictObject({
        documentId: id,
        fields: z
          .array(
            z.strictObject({
              id,
              label: z.string().min(1),
              kind: collectionFieldKindSchema,
              settings: collectionFieldSettingsSchema.default({}),
              archived: z.boolean().default(false),
            }),
          )
          .default([]),
        /** None: one table view. */
        views: z
          .array(
            z.strictObject({
              id,
              name: z.string().min(1),
              layout: collectionViewLayoutSchema.default("table"),
              config: collectionViewConfigInputSchema.default({}),
            }),
          )
          .default([]),
        /** In creation order; each written cell is at revision 1. */
        records: z
          .array(
            z.strictObject({
              id,
              title: z.string(),
              cells: z.record(id, collectionCellValueSchema).default({}),
              by: id,
              createdDaysAgo: daysAgo.default(1),
              deletedDaysAgo: daysAgo.nullable().default(null),
              body: z.string().optional(),
            }),
          )
          .default([]),
      }),
    )
    .default([]),
  preferences: z.record(id, supportedLocaleSchema.nullable()).default({}),
});

export type FixtureCollection = z.output<typeof fixtureSchema>["collections"][number];

export type Fixture = z.input<typeof fixtureSchema>;
