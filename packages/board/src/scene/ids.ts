import { randomUuid } from "@vindra/contract";

/** A new id: the prefix, an underscore and a random UUID ("b" for elements by default). */
export function createId(prefix = "b"): string {
  return `${prefix}_${randomUuid()}`;
}
