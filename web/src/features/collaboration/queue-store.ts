import type { QueueStorage } from "./outside";

/** One queue's entry in browser storage; every access is guarded, a failure leaves the queue in memory. */
export class QueueStore implements QueueStorage {
  constructor(
    private readonly storage: Storage | null,
    private readonly key: () => string,
  ) {}

  read(): string | null {
    try {
      return this.storage?.getItem(this.key()) ?? null;
    } catch {
      return null;
    }
  }

  /** Writes the text, or removes the entry for null. */
  write(text: string | null): void {
    try {
      if (text === null) this.storage?.removeItem(this.key());
      else this.storage?.setItem(this.key(), text);
    } catch {
      // The queue stays in memory.
    }
  }
}

/** The window's storage, when it can be reached. */
export function defaultStorage(): Storage | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage;
  } catch {
    return null;
  }
}
