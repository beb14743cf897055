import type { Editor } from "@tiptap/core";
import { NodeSelection, TextSelection } from "@tiptap/pm/state";
import { useRouter, useRouterState } from "@tanstack/react-router";
import { useEffect, useRef } from "react";
import { findBlock, parseBlockParam } from "../model";
import { useTranslate } from "../outside";

export const BLOCK_TARGET_MS = 2_800;
const ATTACH_TRIES = 20;

/* When the mark of the latest followed link was first shown, per history entry: an editor built again for the
   same visit (joining the shared room, say) shows it for the time left only and does not jump back to the
   block once that time is over; following a link again is a new entry and marks afresh. */
let shown: { visit: string; at: number } | null = null;

const reducedMotion = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

/** The address without its `block` parameter. */
export function addressWithoutBlock(href: string): string {
  const url = new URL(href, "http://address.invalid");
  url.searchParams.delete("block");
  return `${url.pathname}${url.search}${url.hash}`;
}

/**
 * Goes to the block named by the address's `block` parameter once the content is there: selects it,
 * scrolls it to the middle and marks it for 2.8 s. An id the page does not hold leaves the address and says
 * so once per id and editor.
 */
export function useBlockLinkNavigation(editor: Editor | null, ready: boolean, notify: (message: string) => void): void {
  const tr = useTranslate();
  const router = useRouter();
  const param = useRouterState({ select: (state) => (state.location.search as Record<string, unknown>).block });
  const id = parseBlockParam(param);
  const historyEntry = useRouterState({ select: (state) => state.location.state.__TSR_key ?? state.location.href });
  const reported = useRef<{ editor: Editor | null; ids: Set<string> }>({ editor: null, ids: new Set() });

  useEffect(() => {
    if (!editor || !ready || id === null || editor.isDestroyed) return;
    const entry = findBlock(editor.state.doc, id);
    if (entry === null) {
      if (reported.current.editor !== editor) reported.current = { editor, ids: new Set() };
      void router.navigate({ href: addressWithoutBlock(router.state.location.href), replace: true, resetScroll: false });
      if (!reported.current.ids.has(id)) {
        reported.current.ids.add(id);
        notify(tr("O bloco deste link não existe mais nesta página."));
      }
      return;
    }
    const visit = `${historyEntry} ${id}`;
    if (shown?.visit !== visit) shown = { visit, at: performance.now() };
    const left = BLOCK_TARGET_MS - (performance.now() - shown.at);
    if (left <= 0) return;
    let frame = 0;
    let tries = 0;
    const go = () => {
      if (editor.isDestroyed) return;
      // A block far from the view is not drawn until revealed.
      editor.commands.revealBlock(entry.pos);
      const element = editor.view.nodeDOM(entry.pos);
      if (!(element instanceof HTMLElement) || !element.isConnected) {
        if (tries++ < ATTACH_TRIES) frame = requestAnimationFrame(go);
        return;
      }
      const { state, view } = editor;
      const node = state.doc.nodeAt(entry.pos);
      if (!node) return;
      const selection =
        node.isAtom || node.isLeaf
          ? NodeSelection.create(state.doc, entry.pos)
          : TextSelection.near(state.doc.resolve(entry.pos + 1));
      view.dispatch(state.tr.setSelection(selection).scrollIntoView().setMeta("addToHistory", false));
      editor.commands.setBlockTarget({ id, pos: entry.pos });
      if (editor.isEditable) view.focus();
      element.scrollIntoView({ block: "center", behavior: reducedMotion() ? "auto" : "smooth" });
      if (!editor.isEditable) {
        element.tabIndex = -1;
        element.focus({ preventScroll: true });
      }
    };
    go();
    const clear = setTimeout(() => !editor.isDestroyed && editor.commands.setBlockTarget(null), left);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(clear);
      if (!editor.isDestroyed) editor.commands.setBlockTarget(null);
    };
  }, [editor, ready, id, historyEntry, router, notify, tr]);
}
