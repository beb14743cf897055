import { buildPagePayload, type PagePayload } from "../model";
import type { EditorBody } from "../persistence/page-persistence";

export const PROJECTION_DELAY_MS = 3_000;
export const PROJECTION_FAILED = "Não foi possível atualizar a leitura do conteúdo.";

/**
 * In collaborative mode the shared document is the page; readers get a copy of it written 3 s after the last
 * change, and when the page is left or loses focus. One write at a time, only when something changed.
 */
export class ProjectionWriter {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private changes = 0;
  private written = 0;
  private inFlight = false;
  /** A write asked for while another was under way; it follows that one, or the newest changes are never written. */
  private again = false;

  /**
   * `body` gives the page as it is when asked; it may build it over several turns of the page's work (a long
   * page's serialisation stays off the way of keys), the write waiting for it.
   */
  constructor(
    private readonly document: { id: string; generation: number; contentSchemaVersion: number },
    private readonly body: () => EditorBody | Promise<EditorBody | null> | null,
    private readonly put: (payload: PagePayload) => Promise<void>,
    private readonly failed: (message: string | null) => void,
  ) {}

  changed(): void {
    this.changes += 1;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => this.flush(), PROJECTION_DELAY_MS);
  }

  flush(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    if (this.inFlight) {
      this.again = true;
      return;
    }
    if (this.changes === this.written) return;
    const through = this.changes;
    this.inFlight = true;
    const body = this.body();
    if (body instanceof Promise)
      body.then(
        (built) => this.write(built, through),
        (error: unknown) => this.done(error),
      );
    else this.write(body, through);
  }

  private write(body: EditorBody | null, through: number): void {
    if (body === null) {
      this.inFlight = false;
      return this.followUp();
    }
    this.put(buildPagePayload(this.document, body)).then(
      () => {
        this.written = through;
        this.done(null);
      },
      (error: unknown) => this.done(error),
    );
  }

  private done(error: unknown): void {
    this.inFlight = false;
    if (error === null) this.failed(null);
    else this.failed(error instanceof Error && error.message !== "" ? error.message : PROJECTION_FAILED);
    this.followUp();
  }

  private followUp(): void {
    if (!this.again) return;
    this.again = false;
    this.flush();
  }

  dispose(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
