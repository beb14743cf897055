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
import { ContextMenuProvider } from "../ui/context-menu/context-menu-service";
import { KitTextsProvider, type KitTexts } from "../ui/kit-texts";
import { TooltipProvider } from "../ui/tooltip";

export const TOOLTIP_DELAY_MS = 300;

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
    }),
    [locale, t, tr],
  );
  return <KitTextsProvider texts={texts}>{children}</KitTextsProvider>;
}

/**
 * The providers every page's screens live in, outermost first: theme, error boundary, query cache, tooltip
 * timing, session, language (with its report to the native side and its keeping in the account), notices and
 * the context menu. The main page puts its router inside; the desktop pages put their own screen.
 */
export function AppProviders({ bridge = SIGNED_OUT_BRIDGE, children }: { bridge?: SessionBridge; children: ReactNode }) {
  const [queryClient] = useState(createQueryClient);
  const { SessionSource, LocaleSync } = bridge;
  return (
    <ThemeProvider>
      <AppErrorBoundary>
        <QueryClientProvider client={queryClient}>
          <TooltipProvider delayDuration={TOOLTIP_DELAY_MS}>
            <SessionBridgeProvider bridge={bridge}>
              <SessionSource>
                <LocaleProvider>
                  <LocaleSync />
                  <AccountLanguageSync />
                  <KitLanguage>
                    <NoticeProvider>
                      <ContextMenuProvider>{children}</ContextMenuProvider>
                    </NoticeProvider>
                  </KitLanguage>
                </LocaleProvider>
              </SessionSource>
            </SessionBridgeProvider>
          </TooltipProvider>
        </QueryClientProvider>
      </AppErrorBoundary>
    </ThemeProvider>
  );
}
