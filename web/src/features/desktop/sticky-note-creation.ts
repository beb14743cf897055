import { type QueryClient, useQueryClient } from "@tanstack/react-query";
import { useCallback, useLayoutEffect, useRef, useSyncExternalStore } from "react";
import { apiRequest } from "../../api/client/request";
import { apiErrorMessage } from "../../api/client/messages";
import { roleCanEdit, type DocumentMetadata } from "@vindra/contract";
import { resources } from "../../api/resources";
import { queryKeys } from "../../api/query-keys";
import { workspacesQuery } from "../../api/reads";
import { addToList } from "../../api/writes";
import { useNotice } from "../../frame/notices/notice-provider";
import { pickWorkspace } from "../workspace";
import { useLocale } from "../../i18n/locale-context";
import { openStickyNote } from "../../desktop/bridge";

export interface StickyNoteContext {
  queryClient: QueryClient;
  notify: (message: string) => void;
  /** "desktop.stickyTitle" in the page's language. */
  noteTitle: string;
  /** The current date and time, short, in the page's language. */
  now: string;
  texts: { noWorkspace: string; noEdit: string; createError: string };
}

/**
 * Creates a restricted page at the root of the workspace last used on this computer (else the first
 * listed) and opens it as a sticky note. Every failure ends in one notice.
 */
export async function createStickyNotePage(context: StickyNoteContext): Promise<void> {
  const { queryClient, notify, texts } = context;
  try {
    const workspace = pickWorkspace(await queryClient.ensureQueryData(workspacesQuery()));
    if (workspace === null) {
      notify(texts.noWorkspace);
      return;
    }
    if (!roleCanEdit(workspace.role)) {
      notify(texts.noEdit);
      return;
    }
    const created = await apiRequest<DocumentMetadata>(resources.documents(workspace.id), {
      method: "POST",
      body: { title: `${context.noteTitle} · ${context.now}`, kind: "page", parentId: null, visibility: "restricted" },
    });
    addToList(queryClient, queryKeys.documents(workspace.id), created);
    void queryClient.invalidateQueries({ queryKey: queryKeys.documents(workspace.id) });
    await openStickyNote({ workspaceId: workspace.id, documentId: created.id });
  } catch (error) {
    // Native rejections are plain texts and show the fixed text; the service's errors their own message.
    notify(apiErrorMessage(error, texts.createError));
  }
}

/* One creation at a time for the whole page: the tray's event and the settings card share it. */
let running = false;
const watchers = new Set<() => void>();

function setRunning(value: boolean): void {
  running = value;
  for (const watcher of watchers) watcher();
}

const subscribe = (watcher: () => void) => {
  watchers.add(watcher);
  return () => {
    watchers.delete(watcher);
  };
};
const isRunning = () => running;

/** `createStickyNote` and whether a creation runs; a call while one runs does nothing. */
export function useCreateStickyNote(): { createStickyNote: () => void; busy: boolean } {
  const queryClient = useQueryClient();
  const { notify } = useNotice();
  const { t, formatDateTime } = useLocale();
  const busy = useSyncExternalStore(subscribe, isRunning, isRunning);
  const latest = useRef({ queryClient, notify, t, formatDateTime });
  useLayoutEffect(() => {
    latest.current = { queryClient, notify, t, formatDateTime };
  });

  const createStickyNote = useCallback(() => {
    if (running) return;
    setRunning(true);
    const current = latest.current;
    void createStickyNotePage({
      queryClient: current.queryClient,
      notify: (message) => current.notify(message),
      noteTitle: current.t("desktop.stickyTitle"),
      now: current.formatDateTime(new Date(), { dateStyle: "short", timeStyle: "short" }),
      texts: {
        noWorkspace: current.t("desktop.stickyNoWorkspace"),
        noEdit: current.t("desktop.stickyNoEdit"),
        createError: current.t("desktop.stickyCreateError"),
      },
    }).finally(() => setRunning(false));
  }, []);

  return { createStickyNote, busy };
}
