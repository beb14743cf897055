import type { Editor } from "@tiptap/core";
import { useRouter, useRouterState } from "@tanstack/react-router";
import { useEffect } from "react";
import { useWindowEvent } from "../outside";
import { PageComments } from "./page-comments";

export interface CommentsHostProps {
  editor: Editor;
  workspaceId: string;
  documentId: string;
  readOnly: boolean;
  open: boolean;
  setOpen: (open: boolean | ((open: boolean) => boolean)) => void;
  /** Resolves once the page's edits so far are with the service. */
  settle?: () => Promise<void>;
}

/** The comments panel of the page editor: opened by the header's toggle, the menu, or a link to a comment. */
export function CommentsHost({ editor, workspaceId, documentId, readOnly, open, setOpen, settle }: CommentsHostProps) {
  const router = useRouter();
  const param: unknown = useRouterState({
    select: (state): unknown => (state.location.search as Record<string, unknown>).comment,
  });
  const target = typeof param === "string" && param.trim() !== "" ? param.trim() : null;

  useWindowEvent("vindra:toggle-comments", () => setOpen((current) => !current));
  useEffect(() => {
    if (target !== null) setOpen(true);
  }, [target, setOpen]);

  const clearTarget = () => {
    const url = new URL(router.state.location.href, "http://address.invalid");
    url.searchParams.delete("comment");
    void router.navigate({ href: `${url.pathname}${url.search}${url.hash}`, replace: true, resetScroll: false });
  };

  if (!open) return null;
  return (
    <PageComments
      editor={editor}
      workspaceId={workspaceId}
      documentId={documentId}
      readOnly={readOnly}
      targetCommentId={target}
      clearTarget={clearTarget}
      onClose={() => setOpen(false)}
      {...(settle === undefined ? {} : { settle })}
    />
  );
}
