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

  constructor(
    private readonly document: { id: string; generation: number; contentSchemaVersion: number },
    private readonly body: () => EditorBody | null,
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
    const body = this.body();
    if (body === null) return;
    const through = this.changes;
    this.inFlight = true;
    this.put(buildPagePayload(this.document, body)).then(
      () => {
        this.inFlight = false;
        this.written = through;
        this.failed(null);
        this.followUp();
      },
      (error: unknown) => {
        this.inFlight = false;
        this.failed(error instanceof Error && error.message !== "" ? error.message : PROJECTION_FAILED);
        this.followUp();
      },
    );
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
