/*
 * The title field of one document. Typing saves 700 ms after the last key, leaving the field saves at once,
 * and saves are single-flight: one request at a time, the newest waiting title sent after it with the version
 * the previous save returned.
 */

export const TITLE_SAVE_DELAY_MS = 700;

export interface TitleSaverDeps {
  /** Sends the title with the version it is based on; answers the saved title and the new version. */
  save(title: string, version: number): Promise<{ title: string; version: number }>;
  /** A failed save: the text stays in the field and the document is read again for its current version. */
  failed(error: unknown): void;
  readOnly(): boolean;
}

export interface TitleState {
  readonly value: string;
  readonly saved: string;
}

export class TitleSaver {
  private state: TitleState;
  private version: number;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private inFlight = false;
  private pending: string | null = null;
  private listeners = new Set<() => void>();

  constructor(
    title: string,
    version: number,
    private readonly deps: TitleSaverDeps,
    private readonly delayMs = TITLE_SAVE_DELAY_MS,
  ) {
    this.state = { value: title, saved: title };
    this.version = version;
  }

  get snapshot(): TitleState {
    return this.state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(next: Partial<TitleState>): void {
    this.state = { ...this.state, ...next };
    for (const listener of this.listeners) listener();
  }

  type(value: string): void {
    this.set({ value });
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = undefined;
      void this.save(this.state.value);
    }, this.delayMs);
  }

  /** Leaving the field saves at once. */
  commit(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
    void this.save(this.state.value);
  }

  /** The field goes away (another document, another route): a title still waiting is saved for this document. */
  leave(): void {
    if (this.timer === undefined) return;
    this.commit();
  }

  /**
   * The cached document changed: its version is the latest known; a title changed elsewhere shows unless the
   * field holds something the user typed.
   */
  sync(title: string, version: number): void {
    this.version = version;
    if (this.state.value === this.state.saved && title !== this.state.saved) this.set({ value: title, saved: title });
  }

  private async save(text: string): Promise<void> {
    if (this.deps.readOnly()) return;
    const title = text.trim();
    if (title === this.state.saved) return;
    if (this.inFlight) {
      this.pending = title;
      return;
    }
    this.inFlight = true;
    try {
      const answer = await this.deps.save(title, this.version);
      this.version = answer.version;
      // The field keeps what is typed (a trailing blank may be the start of the next word).
      this.set({ saved: answer.title });
    } catch (error) {
      this.inFlight = false;
      this.pending = null;
      this.deps.failed(error);
      return;
    }
    this.inFlight = false;
    const next = this.pending;
    this.pending = null;
    if (next !== null && next !== this.state.saved) await this.save(next);
  }
}
