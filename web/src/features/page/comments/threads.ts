import { pageLink } from "../model";
import type { DocumentComment } from "../outside";

/** A comment with the replies listed under it. */
export interface CommentNode {
  comment: DocumentComment;
  replies: CommentNode[];
}

export type CommentFilter = "all" | "open" | "resolved";

/**
 * The threads of a flat comment list, in list order. Each id counts once; a comment goes under its parent
 * when the parent is listed and walking up from the parent never comes back to it (a cycle starts a thread).
 */
export function buildThreads(comments: readonly DocumentComment[]): CommentNode[] {
  const byId = new Map<string, DocumentComment>();
  for (const comment of comments) if (!byId.has(comment.id)) byId.set(comment.id, comment);
  const underParent = (comment: DocumentComment): boolean => {
    const parentId = comment.parentCommentId;
    if (parentId === null || !byId.has(parentId)) return false;
    const seen = new Set<string>();
    for (let at: string | null = parentId; at !== null && byId.has(at); at = byId.get(at)!.parentCommentId) {
      if (at === comment.id) return false;
      // A cycle further up that leaves this comment out.
      if (seen.has(at)) break;
      seen.add(at);
    }
    return true;
  };
  const nodes = new Map<string, CommentNode>();
  for (const comment of byId.values()) nodes.set(comment.id, { comment, replies: [] });
  const threads: CommentNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.comment.parentCommentId;
    if (parent !== null && underParent(node.comment)) nodes.get(parent)!.replies.push(node);
    else threads.push(node);
  }
  return threads;
}

export const isResolved = (thread: CommentNode): boolean => thread.comment.resolvedAt !== null;

export function threadCounts(threads: readonly CommentNode[]): Record<CommentFilter, number> {
  const resolved = threads.filter(isResolved).length;
  return { all: threads.length, open: threads.length - resolved, resolved };
}

export function filterThreads(threads: readonly CommentNode[], filter: CommentFilter): CommentNode[] {
  if (filter === "all") return [...threads];
  return threads.filter((thread) => isResolved(thread) === (filter === "resolved"));
}

/** The thread holding a comment, searched depth first; each node is visited once. */
export function threadOf(threads: readonly CommentNode[], commentId: string): CommentNode | null {
  const seen = new Set<CommentNode>();
  const holds = (node: CommentNode): boolean => {
    if (seen.has(node)) return false;
    seen.add(node);
    return node.comment.id === commentId || node.replies.some(holds);
  };
  return threads.find(holds) ?? null;
}

/** Whether the filter shows a thread of that state. */
export const filterShows = (filter: CommentFilter, thread: CommentNode): boolean =>
  filter === "all" || (filter === "resolved") === isResolved(thread);

/** The blocks the open threads point at, sorted; a block with several comments is listed as often. */
export function commentedBlockIds(threads: readonly CommentNode[]): string[] {
  const ids: string[] = [];
  const walk = (node: CommentNode) => {
    ids.push(node.comment.blockId);
    node.replies.forEach(walk);
  };
  threads.filter((thread) => !isResolved(thread)).forEach(walk);
  return ids.sort();
}

/** A text with its blanks collapsed, cut to `max` characters with "…". */
export function cutText(text: string, max: number): string {
  const collapsed = text.replace(/\s+/g, " ").trim();
  const characters = Array.from(collapsed);
  return characters.length > max ? `${characters.slice(0, max).join("")}…` : collapsed;
}

/** The page address with `comment` set, without `token`, `content` and the fragment. */
export const commentLink = (url: string, commentId: string): string => pageLink(url, "comment", commentId);
