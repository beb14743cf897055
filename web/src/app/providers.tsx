import { QueryClientProvider } from "@tanstack/react-query";
import { useState, type ReactNode } from "react";
import { createQueryClient } from "../api/query-client";
import { LocaleProvider } from "../i18n/locale-context";
import { ContextMenuProvider } from "../ui/context-menu/context-menu-service";
import { TooltipProvider } from "../ui/tooltip";
import { AppErrorBoundary } from "./error-screens";
import { NoticeProvider } from "./notices/notice-provider";
import { SessionBridgeProvider } from "./session/bridge-context";
import { SIGNED_OUT_BRIDGE, type SessionBridge } from "./session/session-bridge";
import { ThemeProvider } from "./theme/theme-provider";

export const TOOLTIP_DELAY_MS = 300;

/**
 * The providers every page's screens live in, outermost first: theme, error boundary, query cache, tooltip
 * timing, session, language (with its report to the native side), notices and the context menu. The main
 * page puts its router inside; the desktop pages put their own screen.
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
                  <NoticeProvider>
                    <ContextMenuProvider>{children}</ContextMenuProvider>
                  </NoticeProvider>
                </LocaleProvider>
              </SessionSource>
            </SessionBridgeProvider>
          </TooltipProvider>
        </QueryClientProvider>
      </AppErrorBoundary>
    </ThemeProvider>
  );
}
