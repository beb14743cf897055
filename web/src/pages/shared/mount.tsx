import { StrictMode, type ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { LocaleProvider } from "../../i18n/locale-context";
import { initialLocale, loadLocaleCatalog, setCurrentLocale } from "../../i18n/locale";
import "../../styles/app.css";

/**
 * Starts a page: loads the initial language's catalog (a failure leaves the Portuguese texts), then renders
 * the page's tree, in strict mode, into its one "root" element.
 */
export async function mountPage(tree: ReactNode): Promise<void> {
  const element = document.getElementById("root");
  if (!element) throw new Error('The page has no element with id "root".');
  const locale = initialLocale();
  setCurrentLocale(locale);
  await loadLocaleCatalog(locale).catch(() => undefined);
  createRoot(element).render(
    <StrictMode>
      <LocaleProvider>{tree}</LocaleProvider>
    </StrictMode>,
  );
}
