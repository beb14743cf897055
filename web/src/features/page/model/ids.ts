let counter = 0;

/** A random UUID where the platform offers one, else the prefix, the time and a counter in base 36. */
export function newId(prefix: string): string {
  const crypto = globalThis.crypto;
  if (typeof crypto?.randomUUID === "function") return crypto.randomUUID();
  counter += 1;
  return `${prefix}-${Date.now().toString(36)}-${counter.toString(36)}`;
}

export const newBlockId = (): string => newId("block");
