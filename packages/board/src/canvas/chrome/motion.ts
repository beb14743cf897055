// Animations of the chrome take no time when the user asks for reduced motion.
export function motionDuration(ms: number): number {
  const query =
    typeof window !== "undefined" && typeof window.matchMedia === "function"
      ? window.matchMedia("(prefers-reduced-motion: reduce)")
      : null;
  return query?.matches ? 0 : ms;
}
