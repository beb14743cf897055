/** A random UUID where the runtime offers one. */
export function randomUuid(): string | undefined {
  const source = globalThis.crypto;
  return typeof source?.randomUUID === "function" ? source.randomUUID() : undefined;
}

let counter = 0;

/** Time in base 36 and a per-page counter in base 36, for runtimes without a UUID source. */
export function timeAndCounter(separator: string): string {
  counter += 1;
  return `${Date.now().toString(36)}${separator}${counter.toString(36)}`;
}
