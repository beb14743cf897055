import {
  clearBoardDraftIfSame,
  createAutosaver,
  parseBoardDraft,
  readBoardDraftText,
  sameBoardContent,
  writeBoardDraft,
  type Autosaver,
  type AutosaverState,
  type BoardScene,
  type DocumentKey,
  type TransactionEvent,
} from "@vindra/board";
import { useCallback, useEffect, useRef, useState } from "react";
import { translate, useAuth } from "../outside";
import { boardRepository } from "./repository";
import type { BoardDocumentOptions, BoardDocumentState, BoardSaveState } from "./types";

const DRAFT_DIFFERS = "Há um rascunho local diferente do conteúdo salvo. Revise sua escolha antes de continuar.";
const SAVE_FAILED = "Não foi possível salvar o quadro.";
const SHOWING_DRAFT = "Servidor indisponível. Exibindo rascunho local desta conta.";
const LOAD_FAILED = "Não foi possível abrir o quadro salvo.";
const DRAFT_CHANGED = "O rascunho mudou em outra aba. Recarregue antes de restaurá-lo.";

/** Draft writes during a continuous edit (a drag) are spaced by this much; the last one always follows. */
export const DRAFT_WRITE_MS = 400;

type Fields = Omit<BoardDocumentState, "restoreDraft" | "discardDraft" | "onTransaction" | "reload">;

/** One run of the loader, for one key, account and mode; a later run cancels it. */
interface Run {
  key: DocumentKey;
  accountId: string;
  cancelled: boolean;
  autosaver: Autosaver | null;
  /** A differing draft awaiting the user's choice: its stored text and its scene. */
  recovery: { text: string; scene: BoardScene } | null;
  /** The scene last written as the draft. */
  lastDraft: BoardScene | null;
  /** A transaction that came before the autosaver was ready. */
  early: TransactionEvent | null;
  draftDue: BoardScene | null;
  draftTimer: ReturnType<typeof setTimeout> | null;
  lastDraftWrite: number;
}

const message = (error: unknown, fallback: string) =>
  translate(error instanceof Error && error.message !== "" ? error.message : fallback);

/** Loads a board document and, in save-loop mode, keeps it saved with local drafts. */
export function useBoardDocument(options: BoardDocumentOptions): BoardDocumentState {
  const { workspaceId, documentId, generation, readOnly, registry } = options;
  const collaborative = options.collaborative ?? false;
  const accountId = useAuth().user?.sub ?? "";
  const [reloads, setReloads] = useState(0);
  const [fields, setFields] = useState<Fields>(() => ({
    sceneSeed: null,
    initialSeq: 0,
    resetKey: 0,
    loadError: null,
    saveError: null,
    saveState: readOnly ? "readonly" : "loading",
    hasLocalDraft: false,
    localDraftUnavailable: false,
    recoveryRequired: false,
    reloadRequired: false,
  }));
  const run = useRef<Run | null>(null);
  const update = useCallback((current: Run, patch: Partial<Fields> | ((previous: Fields) => Partial<Fields>)) => {
    if (current.cancelled || run.current !== current) return;
    setFields((previous) => ({ ...previous, ...(typeof patch === "function" ? patch(previous) : patch) }));
  }, []);

  const writeDraft = useCallback(
    (current: Run) => {
      if (current.draftTimer !== null) clearTimeout(current.draftTimer);
      current.draftTimer = null;
      const scene = current.draftDue;
      if (scene === null) return;
      current.draftDue = null;
      current.lastDraftWrite = Date.now();
      if (writeBoardDraft(current.key, current.accountId, scene, registry ? { registry } : {})) {
        current.lastDraft = scene;
        update(current, { hasLocalDraft: true, localDraftUnavailable: false });
      } else {
        update(current, { localDraftUnavailable: true });
      }
    },
    [registry, update],
  );

  useEffect(() => {
    const key: DocumentKey = { workspaceId, documentId, generation };
    const current: Run = {
      key,
      accountId,
      cancelled: false,
      autosaver: null,
      recovery: null,
      lastDraft: null,
      early: null,
      draftDue: null,
      draftTimer: null,
      lastDraftWrite: 0,
    };
    run.current = current;
    const parse = registry ? { registry } : {};
    const repository = boardRepository(registry);
    setFields((previous) => ({
      ...previous,
      sceneSeed: null,
      loadError: null,
      saveError: null,
      recoveryRequired: false,
      reloadRequired: false,
      saveState: readOnly ? "readonly" : "loading",
    }));

    const saverState = (state: AutosaverState, error: Error | null) => {
      if (state === "saving") return update(current, { saveState: "saving", saveError: null });
      if (state === "error") {
        return update(current, {
          saveState: "error",
          saveError: message(error, SAVE_FAILED),
          reloadRequired: current.autosaver?.isBlocked() ?? false,
        });
      }
      update(current, { saveState: "saved", saveError: null });
      if (state === "saved" && current.lastDraft !== null && current.draftDue === null) {
        if (clearBoardDraftIfSame(key, accountId, current.lastDraft, parse)) {
          current.lastDraft = null;
          update(current, { hasLocalDraft: false });
        }
      }
    };

    const showDraftInstead = (error: unknown) => {
      const draft = collaborative ? null : parseBoardDraft(readBoardDraftText(key, accountId), parse);
      if (draft !== null) {
        update(current, (previous) => ({
          sceneSeed: draft,
          resetKey: previous.resetKey + 1,
          hasLocalDraft: true,
          recoveryRequired: false,
          saveState: readOnly ? "readonly" : "error",
          saveError: translate(SHOWING_DRAFT),
        }));
      } else {
        update(current, { recoveryRequired: false, loadError: message(error, LOAD_FAILED), saveState: "error" });
      }
    };

    const load = async () => {
      let loaded;
      try {
        loaded = await repository.load(key);
      } catch (error) {
        return showDraftInstead(error);
      }
      if (current.cancelled) return;
      const scene = loaded.scene;
      const initialSeq = loaded.snapshot.seq + loaded.tail.length;
      if (collaborative) {
        return update(current, (previous) => ({
          sceneSeed: scene,
          initialSeq,
          resetKey: previous.resetKey + 1,
          saveState: readOnly ? "readonly" : "saved",
        }));
      }
      const draftText = readBoardDraftText(key, accountId);
      const draft = parseBoardDraft(draftText, parse);
      if (draft !== null && draftText !== null && !sameBoardContent(draft, scene)) {
        current.recovery = { text: draftText, scene: draft };
      }
      update(current, (previous) => ({
        sceneSeed: scene,
        initialSeq,
        resetKey: previous.resetKey + 1,
        hasLocalDraft: draft !== null,
        recoveryRequired: current.recovery !== null,
        saveError: current.recovery !== null ? translate(DRAFT_DIFFERS) : null,
        ...(readOnly ? { saveState: "readonly" as BoardSaveState } : {}),
      }));
      if (readOnly) return;
      let autosaver: Autosaver;
      try {
        autosaver = await createAutosaver({ repository, key, initialScene: scene, onStateChange: saverState });
      } catch (error) {
        return update(current, { saveState: "error", saveError: message(error, SAVE_FAILED) });
      }
      if (current.cancelled) {
        void autosaver.disconnect({ flush: false });
        return;
      }
      current.autosaver = autosaver;
      if (current.recovery !== null) {
        update(current, { saveState: "error" });
      } else if (current.early !== null) {
        autosaver.record(current.early);
        current.early = null;
      } else {
        if (draft !== null && clearBoardDraftIfSame(key, accountId, scene, parse)) update(current, { hasLocalDraft: false });
        update(current, { saveState: "saved" });
      }
    };
    void load();

    const leave = () => {
      writeDraft(current);
      void current.autosaver?.flush();
    };
    const hidden = () => {
      if (window.document.visibilityState === "hidden") leave();
    };
    window.addEventListener("beforeunload", leave);
    window.addEventListener("pagehide", leave);
    window.document.addEventListener("visibilitychange", hidden);
    return () => {
      window.removeEventListener("beforeunload", leave);
      window.removeEventListener("pagehide", leave);
      window.document.removeEventListener("visibilitychange", hidden);
      writeDraft(current);
      current.cancelled = true;
      if (run.current === current) run.current = null;
      void current.autosaver?.disconnect({ flush: true });
    };
  }, [workspaceId, documentId, generation, accountId, readOnly, collaborative, reloads, registry, update, writeDraft]);

  const onTransaction = useCallback(
    (event: TransactionEvent) => {
      const current = run.current;
      if (current === null || collaborative || readOnly || current.recovery !== null || event.reason === "remote") return;
      current.draftDue = event.scene;
      const wait = DRAFT_WRITE_MS - (Date.now() - current.lastDraftWrite);
      if (wait <= 0) writeDraft(current);
      else current.draftTimer ??= setTimeout(() => writeDraft(current), wait);
      if (current.autosaver !== null) {
        current.autosaver.record(event);
      } else {
        current.early = event;
        update(current, { saveState: "saving" });
      }
    },
    [collaborative, readOnly, update, writeDraft],
  );

  const restoreDraft = useCallback(() => {
    const current = run.current;
    if (current === null || current.recovery === null || current.autosaver === null || readOnly) return;
    const { text, scene } = current.recovery;
    if (readBoardDraftText(current.key, current.accountId) !== text) {
      update(current, { saveError: translate(DRAFT_CHANGED) });
      return;
    }
    current.recovery = null;
    current.lastDraft = scene;
    update(current, (previous) => ({
      recoveryRequired: false,
      saveError: null,
      sceneSeed: scene,
      resetKey: previous.resetKey + 1,
    }));
    current.autosaver.record({ scene });
  }, [readOnly, update]);

  const discardDraft = useCallback(() => {
    const current = run.current;
    if (current === null) return;
    const parse = registry ? { registry } : {};
    const target =
      current.recovery?.scene ?? current.lastDraft ?? parseBoardDraft(readBoardDraftText(current.key, current.accountId), parse);
    const autosaver = current.autosaver;
    current.autosaver = null;
    current.draftDue = null;
    if (current.draftTimer !== null) clearTimeout(current.draftTimer);
    current.draftTimer = null;
    void autosaver?.disconnect({ flush: false });
    update(current, { sceneSeed: null });
    if (target === null || clearBoardDraftIfSame(current.key, current.accountId, target, parse)) {
      current.recovery = null;
      current.lastDraft = null;
      update(current, { recoveryRequired: false, hasLocalDraft: false });
    }
    setReloads((count) => count + 1);
  }, [registry, update]);

  const reload = useCallback(() => setReloads((count) => count + 1), []);

  return { ...fields, restoreDraft, discardDraft, onTransaction, reload };
}
