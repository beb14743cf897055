import { randomUUID } from "node:crypto";
import type { Access } from "./access.js";
import { DOCUMENT_BODY_MENTION_MAX, parseBodyMentionIds, type NotificationSource } from "./contract.js";
import { htmlText } from "./html-scan.js";
import type { PageBody, WorkspaceStore } from "./store.js";

const SNIPPET_MAX = 140;

/**
 * People newly mentioned in a saved body (a page's or a record's) learn of it; the author and people outside
 * the workspace do not.
 */
export function notifyBodyMentions(
  store: WorkspaceStore,
  access: Access,
  target: { documentId: string; source: NotificationSource; recordId: string | null },
  before: Pick<PageBody, "html" | "json">,
  after: Pick<PageBody, "html" | "json">,
  at: string,
): void {
  const earlier = new Set(parseBodyMentionIds(before.html, before.json));
  const members = new Set(
    store.memberships.filter((m) => m.workspaceId === access.workspace.id && m.status === "active").map((m) => m.userId),
  );
  const recipients = parseBodyMentionIds(after.html, after.json)
    .slice(0, DOCUMENT_BODY_MENTION_MAX)
    .filter((id) => !earlier.has(id) && id !== access.user.sub && members.has(id));
  const text = htmlText(after.html);
  for (const recipientId of recipients) {
    store.notifications.put({
      id: randomUUID(),
      recipientId,
      workspaceId: access.workspace.id,
      documentId: target.documentId,
      type: "mention",
      source: target.source,
      commentId: null,
      blockId: null,
      recordId: target.recordId,
      actorId: access.user.sub,
      snippet: text === "" ? null : text.slice(0, SNIPPET_MAX),
      createdAt: at,
      readAt: null,
    });
  }
}
