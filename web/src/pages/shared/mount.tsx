import { StrictMode, type ComponentType, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import type { PageProvidersProps } from "../../app/page-providers";
import { idleSlice } from "../../frame/idle-slice";
import { initialLocale, loadLocaleCatalog, setCurrentLocale } from "../../i18n/locale";
import { prepareClassMerge } from "../../ui/cn";

/**
 * Starts a page: loads the initial language's catalog (a failure leaves the Portuguese texts), then renders
 * the page's tree inside the given providers, in strict mode, into its one "root" element. Each entry names
 * its providers and brings its own style sheet, so that a desktop window's page loads only what it draws.
 */
export async function mountPage(
  tree: ReactNode,
  Providers: ComponentType<PageProvidersProps>,
  bridge?: PageProvidersProps["bridge"],
): Promise<void> {
  const element = document.getElementById("root");
  if (!element) throw new Error('The page has no element with id "root".');
  const locale = initialLocale();
  setCurrentLocale(locale);
  await loadLocaleCatalog(locale).catch(() => undefined);
  createRoot(element).render(
    <StrictMode>
      <Providers bridge={bridge}>{tree}</Providers>
    </StrictMode>,
  );
  // The first screen drawn after a wait (the session, the screen's code and data) would otherwise build them
  // in the middle of its render; the wait has quiet moments.
  idleSlice(prepareClassMerge);
}
