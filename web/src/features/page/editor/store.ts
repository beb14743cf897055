/** What a reader of an `ExternalStore` is handed. */
export type ReadableStore<T> = Pick<ExternalStore<T>, "get" | "subscribe">;

/** A value React reads with useSyncExternalStore and editor plugins write. */
export class ExternalStore<T> {
  private listeners = new Set<() => void>();

  constructor(private value: T) {}

  get = (): T => this.value;

  set(value: T): void {
    if (value === this.value) return;
    this.value = value;
    for (const listener of this.listeners) listener();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };
}
