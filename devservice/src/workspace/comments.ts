import { randomUUID } from "node:crypto";
import type * as Y from "yjs";
import { HttpError } from "../http.js";
import { routePath, type Route, type RequestContext } from "../router.js";
import { findUser } from "../users.js";
import { canSee, findDocument, requireDocumentEdit, workspaceAccess, type Access } from "./access.js";
import { pageHoldsBlock } from "./block-ids.js";
import {
  createDocumentCommentInputSchema,
  DOCUMENT_COMMENT_MAX_DEPTH,
  DOCUMENT_COMMENT_MENTION_MAX,
  parseMentionIds,
  updateDocumentCommentInputSchema,
} from "./contract.js";
import { isoNow, type Deps } from "./deps.js";
import { noContent, ok, readInput } from "./request.js";
import { notFound, type StoredComment, type StoredDocument, type StoredNotification, type WorkspaceStore } from "./store.js";
import { comment as commentView, plainMentions } from "./views.js";

const SNIPPET_MAX = 140;

/** A comment and every reply below it, however deep; a parent cycle in the data cannot loop. */
export function commentWithReplies(store: WorkspaceStore, root: StoredComment): Set<string> {
  const ids = new Set([root.id]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const entry of store.comments) {
      if (!ids.has(entry.id) && entry.parentCommentId !== null && ids.has(entry.parentCommentId)) {
        ids.add(entry.id);
        grew = true;
      }
    }
  }
  return ids;
}

/** Forgets the comments of documents that are gone for good. */
export function forgetComments(store: WorkspaceStore, documentIds: ReadonlySet<string>): void {
  store.comments.deleteWhere((entry) => documentIds.has(entry.documentId));
}

/**
 * The comment routes. `liveDocument` answers a page's shared document while its room is open, so a block
 * added a moment ago, and not yet in the page's stored copy, can be commented.
 */
export function commentRoutes(deps: Deps, liveDocument: (documentId: string) => Y.Doc | null = () => null): Route[] {
  const { store } = deps;

  /** Comments anchor on a block of the page itself: an id the page does not hold is refused. */
  function requireBlock(document: StoredDocument, blockId: string): void {
    const shared = store.sharedPages.get(document.id);
    const known =
      document.kind === "page" &&
      pageHoldsBlock(blockId, {
        stored: store.pages.get(document.id),
        live: liveDocument(document.id),
        ...(shared !== undefined && shared.generation === document.generation
          ? { sharedState: new Uint8Array(Buffer.from(shared.state, "base64")) }
          : {}),
      });
    if (!known) throw new HttpError(400, "INVALID_INPUT", "O bloco comentado não existe nesta página.");
  }

  function documentOf(ctx: RequestContext): { access: Access; document: StoredDocument } {
    const access = workspaceAccess(store, deps.bearers.user(ctx), ctx.params.ws ?? "");
    return { access, document: findDocument(store, access, ctx.params.doc ?? "") };
  }

  function commentOf(document: StoredDocument, id: string | undefined): StoredComment {
    const found = store.comments.find((entry) => entry.id === id?.toLowerCase() && entry.documentId === document.id);
    if (found === undefined) throw notFound("Comentário não encontrado.");
    return found;
  }

  /** Members who may read the document, the one acting left out. */
  function readers(access: Access, document: StoredDocument, ids: readonly string[]): string[] {
    return ids.filter((userId) => {
      if (userId === access.user.sub) return false;
      const membership = store.memberships.find(
        (m) => m.workspaceId === access.workspace.id && m.userId === userId && m.status === "active",
      );
      const user = findUser(userId);
      return (
        membership !== undefined && user !== undefined && canSee({ workspace: access.workspace, membership, user }, document)
      );
    });
  }

  function notify(
    access: Access,
    document: StoredDocument,
    entry: StoredComment,
    type: StoredNotification["type"],
    recipients: readonly string[],
    at: string,
  ): void {
    const text = plainMentions(store, entry).replace(/\s+/g, " ").trim();
    for (const recipientId of readers(access, document, recipients)) {
      store.notifications.put({
        id: randomUUID(),
        recipientId,
        workspaceId: access.workspace.id,
        documentId: document.id,
        type,
        source: "comment",
        commentId: entry.id,
        blockId: entry.blockId,
        recordId: null,
        actorId: access.user.sub,
        snippet: text === "" ? null : text.slice(0, SNIPPET_MAX),
        createdAt: at,
        readAt: null,
      });
    }
  }

  const listOf = (document: StoredDocument) =>
    store.comments.filter((entry) => entry.documentId === document.id).sort((a, b) => a.createdAt.localeCompare(b.createdAt));

  return [
    {
      method: "GET",
      path: routePath("documentComments"),
      handler: (ctx) => {
        const { document } = documentOf(ctx);
        ok(ctx, { comments: listOf(document).map((entry) => commentView(store, entry)) });
      },
    },
    {
      method: "POST",
      path: routePath("documentComments"),
      handler: async (ctx) => {
        const { access, document } = documentOf(ctx);
        requireDocumentEdit(access, document);
        const input = await readInput(ctx, createDocumentCommentInputSchema);
        const blockId = input.blockId.toLowerCase();
        const parent = input.parentCommentId === undefined ? null : commentOf(document, input.parentCommentId);
        if (parent !== null && parent.depth >= DOCUMENT_COMMENT_MAX_DEPTH) {
          throw new HttpError(400, "INVALID_INPUT", "Esta conversa já chegou ao limite de respostas encadeadas.");
        }
        if (parent !== null && parent.blockId !== blockId) {
          throw new HttpError(400, "INVALID_INPUT", "Uma resposta fica no mesmo bloco do comentário respondido.");
        }
        // A reply stays on its thread's block even once the block is gone; a new thread needs a block that is there.
        if (parent === null) requireBlock(document, blockId);
        const at = isoNow(deps);
        const entry: StoredComment = {
          id: randomUUID(),
          workspaceId: access.workspace.id,
          documentId: document.id,
          blockId,
          parentCommentId: parent?.id ?? null,
          depth: parent === null ? 0 : parent.depth + 1,
          body: input.body,
          authorId: access.user.sub,
          mentionIds: parseMentionIds(input.body).slice(0, DOCUMENT_COMMENT_MENTION_MAX),
          resolvedAt: null,
          createdAt: at,
          updatedAt: at,
        };
        store.comments.put(entry);
        notify(access, document, entry, "mention", entry.mentionIds, at);
        if (parent !== null && !entry.mentionIds.includes(parent.authorId))
          notify(access, document, entry, "reply", [parent.authorId], at);
        ok(ctx, commentView(store, entry), 201);
      },
    },
    {
      method: "PATCH",
      path: routePath("documentComment"),
      handler: async (ctx) => {
        const { access, document } = documentOf(ctx);
        requireDocumentEdit(access, document);
        const entry = commentOf(document, ctx.params.comment);
        const input = await readInput(ctx, updateDocumentCommentInputSchema);
        const at = isoNow(deps);
        if (input.body !== undefined && entry.authorId !== access.user.sub)
          throw new HttpError(403, "FORBIDDEN", "Apenas quem escreveu o comentário pode editá-lo.");
        if (input.resolved !== undefined && entry.parentCommentId !== null)
          throw new HttpError(400, "INVALID_INPUT", "Apenas o primeiro comentário de uma conversa pode ser resolvido.");
        let next: StoredComment = { ...entry, updatedAt: at };
        if (input.body !== undefined) {
          const earlier = new Set(entry.mentionIds);
          next = { ...next, body: input.body, mentionIds: parseMentionIds(input.body).slice(0, DOCUMENT_COMMENT_MENTION_MAX) };
          notify(
            access,
            document,
            next,
            "mention",
            next.mentionIds.filter((id) => !earlier.has(id)),
            at,
          );
        }
        if (input.resolved !== undefined) {
          const resolving = input.resolved && entry.resolvedAt === null;
          next = { ...next, resolvedAt: input.resolved ? (entry.resolvedAt ?? at) : null };
          if (resolving) notify(access, document, next, "resolved", [entry.authorId], at);
        }
        ok(ctx, commentView(store, store.comments.put(next)));
      },
    },
    {
      method: "DELETE",
      path: routePath("documentComment"),
      handler: (ctx) => {
        const { access, document } = documentOf(ctx);
        requireDocumentEdit(access, document);
        const gone = commentWithReplies(store, commentOf(document, ctx.params.comment));
        for (const id of gone) store.comments.delete(id);
        store.notifications.deleteWhere((n) => n.commentId !== null && gone.has(n.commentId));
        noContent(ctx);
      },
    },
  ];
}
