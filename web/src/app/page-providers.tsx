import { QueryClientProvider } from "@tanstack/react-query";
import { useMemo, useState, type ReactNode } from "react";
import { createQueryClient } from "../api/query-client";
import { AccountLanguageSync } from "../features/language";
import { AppErrorBoundary } from "../frame/error-screens";
import { NoticeProvider } from "../frame/notices/notice-provider";
import { SessionBridgeProvider } from "../frame/session/bridge-context";
import { SIGNED_OUT_BRIDGE, type SessionBridge } from "../frame/session/session-bridge";
import { ThemeProvider } from "../frame/theme/theme-provider";
import { LocaleProvider, useLocale, useTranslate } from "../i18n/locale-context";
import { KitTextsProvider, type KitTexts } from "../ui/kit-texts";

/** Hands the UI kit its few words and its date language in the page's language. */
function KitLanguage({ children }: { children: ReactNode }) {
  const { locale, t } = useLocale();
  const tr = useTranslate();
  const texts = useMemo<KitTexts>(
    () => ({
      language: locale,
      close: t("common.close"),
      confirm: t("common.confirm"),
      cancel: t("common.cancel"),
      processing: tr("Processando…"),
      contextMenu: t("contextMenu.ariaLabel"),
      chooseFile: tr("Escolher arquivo"),
      noFileChosen: tr("Nenhum arquivo escolhido"),
    }),
    [locale, t, tr],
  );
  return <KitTextsProvider texts={texts}>{children}</KitTextsProvider>;
}

export interface PageProvidersProps {
  bridge?: SessionBridge;
  children: ReactNode;
}

/**
 * The providers every page's screens live in, outermost first: theme, error boundary, query cache, session,
 * language (with its report to the native side and its keeping in the account), the kit's words and notices.
 * The desktop windows' pages (search, sticky notes) live in these alone; the main page adds its own in
 * providers.tsx.
 */
export function PageProviders({ bridge = SIGNED_OUT_BRIDGE, children }: PageProvidersProps) {
  const [queryClient] = useState(createQueryClient);
  const { SessionSource, LocaleSync } = bridge;
  return (
    <ThemeProvider>
      <AppErrorBoundary>
        <QueryClientProvider client={queryClient}>
          <SessionBridgeProvider bridge={bridge}>
            <SessionSource>
              <LocaleProvider>
                <LocaleSync />
                <AccountLanguageSync />
                <KitLanguage>
                  <NoticeProvider>{children}</NoticeProvider>
                </KitLanguage>
              </LocaleProvider>
            </SessionSource>
          </SessionBridgeProvider>
        </QueryClientProvider>
      </AppErrorBoundary>
    </ThemeProvider>
  );
}
