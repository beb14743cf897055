import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { AppProviders } from "../../app/providers";
import type { SessionBridge } from "../../frame/session/session-bridge";
import { initialLocale, loadLocaleCatalog, setCurrentLocale } from "../../i18n/locale";
import "../../styles/app.css";

/**
 * Starts a page: loads the initial language's catalog (a failure leaves the Portuguese texts), then renders
 * the page's tree inside the application's providers, in strict mode, into its one "root" element.
 */
export async function mountPage(tree: ReactNode, bridge?: SessionBridge): Promise<void> {
  const element = document.getElementById("root");
  if (!element) throw new Error('The page has no element with id "root".');
  const locale = initialLocale();
  setCurrentLocale(locale);
  await loadLocaleCatalog(locale).catch(() => undefined);
  createRoot(element).render(
    <StrictMode>
      <AppProviders bridge={bridge}>{tree}</AppProviders>
    </StrictMode>,
  );
}
