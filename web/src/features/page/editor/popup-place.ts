/** Where a caret-anchored popup goes: below the caret when it fits, else above, else pinned to the bottom. */
export function placeAtCaret(
  caret: { left: number; top: number; bottom: number },
  size: { width: number; height: number },
  viewport: { width: number; height: number },
): { left: number; top: number } {
  const margin = 8;
  const gap = 6;
  const left = Math.min(Math.max(margin, caret.left), Math.max(margin, viewport.width - size.width - margin));
  if (caret.bottom + gap + size.height <= viewport.height - margin) return { left, top: caret.bottom + gap };
  if (caret.top - gap - size.height >= margin) return { left, top: caret.top - gap - size.height };
  return { left, top: Math.max(margin, viewport.height - size.height - margin) };
}
