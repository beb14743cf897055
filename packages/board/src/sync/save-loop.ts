import type { TransactionEvent } from "../engine/store.ts";
import type { DocumentKey } from "../persistence/key.ts";
import type { BoardRepository } from "../persistence/repository.ts";
import type { ElementTypeRegistry } from "../scene/registry.ts";
import type { BoardScene } from "../scene/types.ts";
import { createAutosaver, type Autosaver, type AutosaverState } from "./autosaver.ts";
import type { DraftStorage } from "./draft-key.ts";
import { clearBoardDraftIfSame, parseBoardDraft, readBoardDraftText, sameBoardContent, writeBoardDraft } from "./drafts.ts";

/*
 * A board's loading and, outside real time, its saving: the service's scene against this account's local
 * draft (a differing one waits for the user's choice), then the autosaver, with the draft written at most
 * every 400 ms while the board changes. Each load is a run of its own; a later one cancels it.
 */

export type BoardLoadState = "loading" | "readonly" | "saving" | "saved" | "error";

export interface SaveLoopFields {
  /** The scene to mount; null while loading. */
  sceneSeed: BoardScene | null;
  /** The loaded sequence: the snapshot's plus the tail's length. */
  initialSeq: number;
  /** Goes up whenever the board has to be remounted on a new seed. */
  resetKey: number;
  loadError: string | null;
  saveError: string | null;
  saveState: BoardLoadState;
  hasLocalDraft: boolean;
  /** The last draft write failed. */
  localDraftUnavailable: boolean;
  /** A local draft that differs from the server awaits the user's choice. */
  recoveryRequired: boolean;
  /** Saving stopped for good (the board changed elsewhere, no permission, too large): only a reload helps. */
  reloadRequired: boolean;
  /** The board holds elements or connectors past its limits, which the scene leaves out (see `BoardLoad`). */
  beyondLimits: boolean;
}

export interface SaveLoopOptions {
  key: DocumentKey;
  accountId: string;
  readOnly: boolean;
  /** In real time the loop only loads: saving is the room's. */
  realtime: boolean;
  repository: BoardRepository;
  registry?: ElementTypeRegistry;
  storage?: DraftStorage | null;
  translate: (text: string) => string;
  now: () => number;
  changed(): void;
  /** The service's scene is in, at this sequence. */
  loaded(scene: BoardScene, seq: number): void;
}

/** Draft writes during a continuous edit (a drag) are spaced by this much; the last one always follows. */
export const DRAFT_WRITE_MS = 400;

const DRAFT_DIFFERS = "Há um rascunho local diferente do conteúdo salvo. Revise sua escolha antes de continuar.";
const SAVE_FAILED = "Não foi possível salvar o quadro.";
const SHOWING_DRAFT = "Servidor indisponível. Exibindo rascunho local desta conta.";
const LOAD_FAILED = "Não foi possível abrir o quadro salvo.";
const DRAFT_CHANGED = "O rascunho mudou em outra aba. Recarregue antes de restaurá-lo.";

interface Run {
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

export class BoardSaveLoop {
  fields: SaveLoopFields;
  private current: Run | null = null;

  constructor(private readonly options: SaveLoopOptions) {
    this.fields = {
      sceneSeed: null,
      initialSeq: 0,
      resetKey: 0,
      loadError: null,
      saveError: null,
      saveState: options.readOnly ? "readonly" : "loading",
      hasLocalDraft: false,
      localDraftUnavailable: false,
      recoveryRequired: false,
      reloadRequired: false,
      beyondLimits: false,
    };
  }

  private get parse() {
    const { registry, storage } = this.options;
    return { ...(registry ? { registry } : {}), ...(storage === undefined ? {} : { storage }) };
  }

  private update(run: Run, patch: Partial<SaveLoopFields> | ((previous: SaveLoopFields) => Partial<SaveLoopFields>)): void {
    if (run.cancelled || this.current !== run) return;
    this.fields = { ...this.fields, ...(typeof patch === "function" ? patch(this.fields) : patch) };
    this.options.changed();
  }

  private message(error: unknown, fallback: string): string {
    return this.options.translate(error instanceof Error && error.message !== "" ? error.message : fallback);
  }

  /** Starts a new run: the previous one writes its draft, flushes and stops. */
  run(): void {
    this.end();
    const run: Run = {
      cancelled: false,
      autosaver: null,
      recovery: null,
      lastDraft: null,
      early: null,
      draftDue: null,
      draftTimer: null,
      lastDraftWrite: 0,
    };
    this.current = run;
    this.update(run, {
      sceneSeed: null,
      loadError: null,
      saveError: null,
      recoveryRequired: false,
      reloadRequired: false,
      beyondLimits: false,
      saveState: this.options.readOnly ? "readonly" : "loading",
    });
    void this.load(run);
  }

  private async load(run: Run): Promise<void> {
    const { key, accountId, readOnly, realtime, repository } = this.options;
    let loaded;
    try {
      loaded = await repository.load(key);
    } catch (error) {
      return this.showDraftInstead(run, error);
    }
    if (run.cancelled) return;
    const { scene, beyondLimits } = loaded;
    const initialSeq = loaded.snapshot.seq + loaded.tail.length;
    if (realtime) {
      this.update(run, (previous) => ({
        sceneSeed: scene,
        initialSeq,
        beyondLimits,
        resetKey: previous.resetKey + 1,
        saveState: readOnly ? "readonly" : "saved",
      }));
      return this.options.loaded(scene, initialSeq);
    }
    const draftText = readBoardDraftText(key, accountId, this.parse);
    const draft = parseBoardDraft(draftText, this.parse);
    if (draft !== null && draftText !== null && !sameBoardContent(draft, scene)) run.recovery = { text: draftText, scene: draft };
    this.update(run, (previous) => ({
      sceneSeed: scene,
      initialSeq,
      beyondLimits,
      resetKey: previous.resetKey + 1,
      hasLocalDraft: draft !== null,
      recoveryRequired: run.recovery !== null,
      saveError: run.recovery !== null ? this.options.translate(DRAFT_DIFFERS) : null,
      ...(readOnly ? { saveState: "readonly" as const } : {}),
    }));
    this.options.loaded(scene, initialSeq);
    if (readOnly) return;
    let autosaver: Autosaver;
    try {
      autosaver = await createAutosaver({ repository, key, initialScene: scene, onStateChange: this.saverState(run) });
    } catch (error) {
      return this.update(run, { saveState: "error", saveError: this.message(error, SAVE_FAILED) });
    }
    if (run.cancelled) return void autosaver.disconnect({ flush: false });
    run.autosaver = autosaver;
    if (run.recovery !== null) {
      this.update(run, { saveState: "error" });
    } else if (run.early !== null) {
      autosaver.record(run.early);
      run.early = null;
    } else {
      if (draft !== null && clearBoardDraftIfSame(key, accountId, scene, this.parse)) this.update(run, { hasLocalDraft: false });
      this.update(run, { saveState: "saved" });
    }
  }

  private saverState(run: Run) {
    return (state: AutosaverState, error: Error | null) => {
      if (state === "saving") return this.update(run, { saveState: "saving", saveError: null });
      if (state === "error") {
        return this.update(run, {
          saveState: "error",
          saveError: this.message(error, SAVE_FAILED),
          reloadRequired: run.autosaver?.isBlocked() ?? false,
        });
      }
      this.update(run, { saveState: "saved", saveError: null });
      if (state === "saved" && run.lastDraft !== null && run.draftDue === null) {
        if (clearBoardDraftIfSame(this.options.key, this.options.accountId, run.lastDraft, this.parse)) {
          run.lastDraft = null;
          this.update(run, { hasLocalDraft: false });
        }
      }
    };
  }

  private showDraftInstead(run: Run, error: unknown): void {
    const { key, accountId, readOnly, realtime } = this.options;
    const draft = realtime ? null : parseBoardDraft(readBoardDraftText(key, accountId, this.parse), this.parse);
    if (draft === null) {
      return this.update(run, { recoveryRequired: false, loadError: this.message(error, LOAD_FAILED), saveState: "error" });
    }
    this.update(run, (previous) => ({
      sceneSeed: draft,
      resetKey: previous.resetKey + 1,
      hasLocalDraft: true,
      recoveryRequired: false,
      saveState: readOnly ? "readonly" : "error",
      saveError: this.options.translate(SHOWING_DRAFT),
    }));
  }

  /** A transaction of the board outside real time: the draft follows it, the autosaver saves it. */
  record(event: TransactionEvent): void {
    const run = this.current;
    if (run === null || this.options.realtime || this.options.readOnly || run.recovery !== null) return;
    if (event.reason === "remote") return;
    run.draftDue = event.scene;
    const wait = DRAFT_WRITE_MS - (this.options.now() - run.lastDraftWrite);
    if (wait <= 0) this.writeDraft(run);
    else run.draftTimer ??= setTimeout(() => this.writeDraft(run), wait);
    if (run.autosaver !== null) {
      run.autosaver.record(event);
    } else {
      run.early = event;
      this.update(run, { saveState: "saving" });
    }
  }

  private writeDraft(run: Run): void {
    if (run.draftTimer !== null) clearTimeout(run.draftTimer);
    run.draftTimer = null;
    const scene = run.draftDue;
    if (scene === null) return;
    run.draftDue = null;
    run.lastDraftWrite = this.options.now();
    if (writeBoardDraft(this.options.key, this.options.accountId, scene, this.parse)) {
      run.lastDraft = scene;
      this.update(run, { hasLocalDraft: true, localDraftUnavailable: false });
    } else {
      this.update(run, { localDraftUnavailable: true });
    }
  }

  restoreDraft(): void {
    const run = this.current;
    if (run === null || run.recovery === null || run.autosaver === null || this.options.readOnly) return;
    const { text, scene } = run.recovery;
    if (readBoardDraftText(this.options.key, this.options.accountId, this.parse) !== text) {
      return this.update(run, { saveError: this.options.translate(DRAFT_CHANGED) });
    }
    run.recovery = null;
    run.lastDraft = scene;
    this.update(run, (previous) => ({
      recoveryRequired: false,
      saveError: null,
      sceneSeed: scene,
      resetKey: previous.resetKey + 1,
    }));
    run.autosaver.record({ scene });
  }

  discardDraft(): void {
    const run = this.current;
    if (run === null) return;
    const { key, accountId } = this.options;
    const target =
      run.recovery?.scene ?? run.lastDraft ?? parseBoardDraft(readBoardDraftText(key, accountId, this.parse), this.parse);
    const autosaver = run.autosaver;
    run.autosaver = null;
    run.draftDue = null;
    if (run.draftTimer !== null) clearTimeout(run.draftTimer);
    run.draftTimer = null;
    void autosaver?.disconnect({ flush: false });
    this.update(run, { sceneSeed: null });
    if (target === null || clearBoardDraftIfSame(key, accountId, target, this.parse)) {
      run.recovery = null;
      run.lastDraft = null;
      this.update(run, { recoveryRequired: false, hasLocalDraft: false });
    }
    this.run();
  }

  /** The window is being left: the draft and the autosaver catch up now. */
  leave(): void {
    const run = this.current;
    if (run === null) return;
    this.writeDraft(run);
    void run.autosaver?.flush();
  }

  async flush(): Promise<void> {
    await this.current?.autosaver?.flush();
  }

  dispose(): void {
    this.end();
  }

  /** The current run writes its draft, flushes its autosaver and stops. */
  private end(): void {
    const run = this.current;
    if (run === null) return;
    this.writeDraft(run);
    run.cancelled = true;
    this.current = null;
    void run.autosaver?.disconnect({ flush: true });
  }
}
