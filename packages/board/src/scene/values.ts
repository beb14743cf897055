import { z } from "zod";
import type { JsonObject } from "./types.ts";

// The pages' security policy forbids eval: schemas check without compiling code, also where the board
// runs without the service contract that sets the same.
z.config({ jitless: true });

// Leaf checks of the board's stored form. The scene parser composes them by hand because its checks
// run in a fixed order with their own messages, and invalid style values fall back to defaults. The
// id and number checks run for every field of every record parsed or patched (and mostly fail for the
// fields a patch leaves out), so they are plain predicates rather than schemas that build an error
// on each failure.
const pointSchema = z.looseObject({ x: z.number(), y: z.number() });

export function isRecord(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A text of 1 to 200 characters. */
export function isIdText(value: unknown): value is string {
  return typeof value === "string" && value.length >= 1 && value.length <= 200;
}

export function isFiniteNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

export function readPoint(value: unknown): { x: number; y: number } | undefined {
  const result = pointSchema.safeParse(value);
  return result.success ? { x: result.data.x, y: result.data.y } : undefined;
}

/** The first `max` UTF-16 units, without splitting a surrogate pair. */
export function cutText(text: string, max: number): string {
  if (text.length <= max) return text;
  const code = text.charCodeAt(max - 1);
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? max - 1 : max);
}

/** A text cut to `max`, or undefined for anything that is not a text. */
export function readText(value: unknown, max: number): string | undefined {
  return typeof value === "string" ? cutText(value, max) : undefined;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/**
 * Whether a value nests arrays and objects more than `max` levels deep (a plain value is 0, {} is 1). Walked
 * without recursion, so no depth of data exhausts the stack here; data past the limit would, where it is
 * copied, compared or written out.
 */
export function nestsDeeperThan(value: unknown, max: number): boolean {
  const stack: [unknown, number][] = [[value, 1]];
  while (stack.length > 0) {
    const [item, depth] = stack.pop()!;
    if (typeof item !== "object" || item === null) continue;
    if (depth > max) return true;
    for (const child of Object.values(item)) stack.push([child, depth + 1]);
  }
  return false;
}
