import { randomUUID } from "node:crypto";
import { z } from "zod";
import { legacyPart, type LegacyPart } from "../persistence/database.js";
import { supportedLocaleSchema } from "./contract.js";
import {
  boardContentSchema,
  feedbackSchema,
  membershipSchema,
  pageStateSchema,
  pageVersionSchema,
  sharedPageSchema,
  storedAclEventSchema,
  storedAssetSchema,
  storedCommentSchema,
  storedDocumentInviteSchema,
  storedDocumentSchema,
  storedNotificationSchema,
  storedPublicationSchema,
  storedWorkspaceInviteSchema,
  workspaceSchema,
  type WorkspaceStore,
} from "./store.js";

/** The workspace's part of the JSON store of earlier versions: maps saved as arrays of values or of pairs. */
const snapshotSchema = z.object({
  workspaces: z.array(workspaceSchema),
  memberships: z.array(membershipSchema),
  documents: z.array(storedDocumentSchema),
  pages: z.array(z.tuple([z.string(), pageStateSchema])),
  pageVersions: z.array(pageVersionSchema),
  sharedPages: z.array(z.tuple([z.string(), sharedPageSchema])).default([]),
  boards: z.array(z.tuple([z.string(), boardContentSchema])),
  notifications: z.array(storedNotificationSchema),
  comments: z.array(storedCommentSchema).default([]),
  preferences: z.array(z.tuple([z.string(), supportedLocaleSchema.nullable()])),
  feedback: z.array(feedbackSchema),
  workspaceInvites: z.array(storedWorkspaceInviteSchema),
  documentInvites: z.array(storedDocumentInviteSchema),
  aclEvents: z.array(storedAclEventSchema),
  publications: z.array(storedPublicationSchema),
  assets: z.array(storedAssetSchema.extend({ content: z.string().nullable() })).default([]),
});
type Snapshot = z.output<typeof snapshotSchema>;

function restore(store: WorkspaceStore, saved: Snapshot): void {
  store.clear();
  for (const workspace of saved.workspaces) store.workspaces.put(workspace);
  for (const membership of saved.memberships) store.memberships.put(membership);
  for (const document of saved.documents) store.documents.put(document);
  for (const [id, page] of saved.pages) store.pages.set(id, page);
  for (const version of saved.pageVersions) store.pageVersions.put(version);
  for (const [id, page] of saved.sharedPages) store.sharedPages.set(id, page);
  for (const [documentId, content] of saved.boards) {
    const { generation } = content;
    store.boards.set(documentId, { generation, lastSeq: content.lastSeq });
    if (content.snapshot !== null) store.boardSnapshots.set(documentId, { ...content.snapshot, generation });
    for (const batch of content.ops) store.boardBatches.put({ ...batch, documentId, generation });
  }
  for (const notification of saved.notifications) store.notifications.put(notification);
  for (const comment of saved.comments) store.comments.put(comment);
  for (const [userId, locale] of saved.preferences) store.preferences.set(userId, locale);
  for (const entry of saved.feedback) store.feedback.set(randomUUID(), entry);
  for (const invite of saved.workspaceInvites) store.workspaceInvites.put(invite);
  for (const invite of saved.documentInvites) store.documentInvites.put(invite);
  for (const event of saved.aclEvents) store.aclEvents.put(event);
  for (const publication of saved.publications) store.publications.put(publication);
  for (const { content, ...asset } of saved.assets) {
    store.assets.put(asset);
    if (content !== null) store.assetContents.set(asset.id, Buffer.from(content, "base64"));
  }
}

/** How the workspace reads a JSON store of an earlier version into its tables. */
export function workspaceLegacyPart(store: WorkspaceStore): LegacyPart {
  return legacyPart("workspace", snapshotSchema, (saved) => restore(store, saved));
}
