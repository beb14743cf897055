import { isTheme, THEME_STORAGE_KEY, type Theme } from "../../frame/theme/theme";

/** The theme another window stored, or null when none is stored or the storage refuses access. */
export function storedThemeChoice(): Theme | null {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    return isTheme(stored) ? stored : null;
  } catch {
    return null;
  }
}
