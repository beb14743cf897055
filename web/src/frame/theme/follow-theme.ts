import {
  DARK_SCHEME_QUERY,
  readStoredTheme,
  resolveTheme,
  systemPrefersDark,
  THEME_STORAGE_KEY,
  type ResolvedTheme,
} from "./theme";

/** Paints the resolved theme on <html> without letting every colour transition run during the switch. */
export function applyTheme(resolved: ResolvedTheme): void {
  const root = document.documentElement;
  root.classList.add("theme-transition-disabled");
  root.classList.toggle("dark", resolved === "dark");
  requestAnimationFrame(() => requestAnimationFrame(() => root.classList.remove("theme-transition-disabled")));
}

/**
 * Keeps a page without the theme provider in the theme: the stored choice, which another window of the
 * program may change, and the system's preference while the choice is "system".
 */
export function followTheme(): void {
  let painted: ResolvedTheme | null = null;
  const paint = () => {
    const resolved = resolveTheme(readStoredTheme(), systemPrefersDark());
    if (resolved === painted) return;
    painted = resolved;
    applyTheme(resolved);
  };
  paint();
  window.matchMedia?.(DARK_SCHEME_QUERY).addEventListener("change", paint);
  window.addEventListener("storage", (event) => {
    if (event.key === THEME_STORAGE_KEY) paint();
  });
}
