import { ContextMenuProvider } from "../ui/context-menu/context-menu-service";
import { TooltipProvider } from "../ui/tooltip";
import { PageProviders, type PageProvidersProps } from "./page-providers";

export const TOOLTIP_DELAY_MS = 300;

/**
 * The main page's providers: every page's (page-providers.tsx), with the tooltip timing and the context menu
 * its screens use. The main page puts its router inside.
 */
export function AppProviders({ bridge, children }: PageProvidersProps) {
  return (
    <PageProviders bridge={bridge}>
      <TooltipProvider delayDuration={TOOLTIP_DELAY_MS}>
        <ContextMenuProvider>{children}</ContextMenuProvider>
      </TooltipProvider>
    </PageProviders>
  );
}
