import { FEEDBACK_LIMITS, type FeedbackKind } from "@vindra/contract";

/*
 * The feedback dialog's state, free of React. Every submission takes a new attempt number, and so does closing
 * the dialog: an answer is applied only while its attempt is still the latest, so a late one changes nothing.
 */

export interface FeedbackState {
  kind: FeedbackKind;
  message: string;
  sending: boolean;
  error: string | null;
  sent: boolean;
}

export interface FeedbackInput {
  kind: FeedbackKind;
  message: string;
  path: string;
}

export const FEEDBACK_FALLBACK_ERROR = "Não foi possível enviar sua mensagem.";

const EMPTY: FeedbackState = { kind: "suggestion", message: "", sending: false, error: null, sent: false };

/** The screen the person is on: the path and its query, cut to what the service keeps. */
export const feedbackPath = (location: { pathname: string; search: string }): string =>
  `${location.pathname}${location.search}`.slice(0, FEEDBACK_LIMITS.pathMax);

export class FeedbackSession {
  private state: FeedbackState = EMPTY;
  private attempt = 0;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly send: (input: FeedbackInput) => Promise<void>,
    /** The error's message for the person, the fallback when it has none. */
    private readonly messageOf: (error: unknown, fallback: string) => string,
  ) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly snapshot = (): FeedbackState => this.state;

  get canSubmit(): boolean {
    return this.state.message.trim() !== "" && !this.state.sending;
  }

  setKind(kind: FeedbackKind): void {
    this.update({ kind });
  }

  setMessage(message: string): void {
    this.update({ message: message.slice(0, FEEDBACK_LIMITS.messageMax) });
  }

  async submit(path: string): Promise<void> {
    if (!this.canSubmit) return;
    const attempt = ++this.attempt;
    this.update({ sending: true, error: null });
    try {
      await this.send({
        kind: this.state.kind,
        message: this.state.message.trim(),
        path: path.slice(0, FEEDBACK_LIMITS.pathMax),
      });
      if (attempt === this.attempt) this.update({ sending: false, sent: true, message: "" });
    } catch (error) {
      if (attempt === this.attempt) this.update({ sending: false, error: this.messageOf(error, FEEDBACK_FALLBACK_ERROR) });
    }
  }

  /** Closing forgets everything, and an answer still under way with it. */
  reset(): void {
    this.attempt += 1;
    this.state = EMPTY;
    this.emit();
  }

  private update(change: Partial<FeedbackState>): void {
    this.state = { ...this.state, ...change };
    this.emit();
  }

  private emit(): void {
    for (const listener of this.listeners) listener();
  }
}
