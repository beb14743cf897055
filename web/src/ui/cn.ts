import { cx } from "class-variance-authority";
import { twMerge } from "tailwind-merge";

/** Joins class names and lets later Tailwind classes (the caller's) win over earlier ones (the member's). */
export function cn(...inputs: Parameters<typeof cx>): string {
  return twMerge(cx(inputs));
}
