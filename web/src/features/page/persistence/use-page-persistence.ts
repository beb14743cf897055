import type { Editor } from "@tiptap/core";
import { useEffect, useMemo, useSyncExternalStore } from "react";
import { z } from "zod";
import { getPageContent, putPageContent } from "../outside";
import { SERVER_CONTENT } from "../editor/meta";
import { editorBody } from "../editor/page-body";
import { translate, useWindowEvent, type DocumentMetadata } from "../outside";
import { migrateLegacyDraft, pageDraftKeys } from "./drafts";
import { PagePersistence, type PersistenceEditor } from "./page-persistence";

const restoredSchema = z.object({
  documentId: z.string(),
  revision: z.number().int().min(0),
  html: z.string(),
  json: z.unknown().optional(),
});
/** A version restored from the history: the service's answer, now the page's content and revision. */
export type RestoredVersion = z.infer<typeof restoredSchema>;

/** The restored version a "vindra:page-restored" event carries, when it carries one. */
export function readRestoredVersion(detail: unknown): RestoredVersion | null {
  const parsed = restoredSchema.safeParse(detail);
  return parsed.success ? parsed.data : null;
}

/** The persistence's view of a tiptap editor. */
export function persistenceEditor(editor: Editor): PersistenceEditor {
  return {
    body: () => editorBody(editor),
    apply: (content) => {
      editor
        .chain()
        .setMeta(SERVER_CONTENT, true)
        .setMeta("addToHistory", false)
        .setContent(content, { emitUpdate: false })
        .run();
    },
  };
}

/**
 * The persistence of one page screen, with its flush triggers: leaving the window, the page hidden, the
 * "vindra:flush-save" request and the screen closing. The screen is keyed by the document.
 */
export function usePagePersistence(
  document: DocumentMetadata,
  subject: string,
  readOnly: boolean,
  notify: (message: string, tone: "error" | "info") => void,
) {
  const listeners = useMemo(() => new Set<() => void>(), []);
  const persistence = useMemo(() => {
    migrateLegacyDraft(document.id, subject);
    let store: Storage | null = null;
    try {
      store = window.localStorage;
    } catch {
      store = null;
    }
    return new PagePersistence({
      document,
      readOnly,
      keys: pageDraftKeys(subject, document.id),
      store,
      put: (body) => putPageContent(document.workspaceId, document.id, body),
      notify: (message, tone) => notify(translate(message), tone),
      changed: () => listeners.forEach((listener) => listener()),
      now: () => Date.now(),
      reloadWindow: () => window.location.reload(),
    });
    // One persistence per screen.
  }, []);
  const view = useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => persistence.view(),
  );

  useEffect(() => {
    const flush = () => persistence.flushSave();
    const hidden = () => {
      if (window.document.visibilityState === "hidden") flush();
    };
    window.addEventListener("beforeunload", flush);
    window.document.addEventListener("visibilitychange", hidden);
    return () => {
      window.removeEventListener("beforeunload", flush);
      window.document.removeEventListener("visibilitychange", hidden);
      flush();
      persistence.dispose();
    };
  }, [persistence]);

  useWindowEvent("vindra:flush-save", () => persistence.flushSave());
  useWindowEvent("vindra:page-draft-promoted", () => persistence.promotedElsewhere());
  useWindowEvent("vindra:page-restored", (detail) => {
    const restored = readRestoredVersion(detail);
    if (restored !== null) persistence.restored(restored);
  });

  const load = (signal: AbortSignal) => persistence.load(() => getPageContent(document.workspaceId, document.id, signal));
  return { persistence, view, load };
}
