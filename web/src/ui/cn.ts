import { cx } from "class-variance-authority";
import { twMerge } from "tailwind-merge";

/** Joins class names and lets later Tailwind classes (the caller's) win over earlier ones (the member's). */
export function cn(...inputs: Parameters<typeof cx>): string {
  return twMerge(cx(inputs));
}

/** Builds the merger's class tables, which its first merge would otherwise build: tens of milliseconds. */
export function prepareClassMerge(): void {
  twMerge("");
}
