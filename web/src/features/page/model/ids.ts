import { randomUuid } from "../outside";

let counter = 0;

/** A random UUID (also outside a secure context), else, without any random source, the prefix, the time and a counter in base 36. */
export function newId(prefix: string): string {
  if (typeof globalThis.crypto?.getRandomValues === "function") return randomUuid();
  counter += 1;
  return `${prefix}-${Date.now().toString(36)}-${counter.toString(36)}`;
}

export const newBlockId = (): string => newId("block");
