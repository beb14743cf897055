import { lazy, Suspense, type ComponentType } from "react";
import { AppearanceDialogSlot, NewWorkspaceSlot, TemplatesDialogSlot, UserMenuSlot, workspaceSlots } from "../features/workspace";

/** A component that may still be loading; nothing shows in its place until it arrives. */
function whenLoaded<Props extends object>(Loading: ComponentType<Props>): ComponentType<Props> {
  return function Loaded(props: Props) {
    return (
      <Suspense fallback={null}>
        <Loading {...props} />
      </Suspense>
    );
  };
}

/** A feature's component that loads with its first use, so the screens that host the slot carry none of it. */
function deferred<Props extends object>(load: () => Promise<ComponentType<Props>>): ComponentType<Props> {
  const Loading = lazy(() => load().then((component) => ({ default: component })));
  return whenLoaded((props: Props) => <Loading {...props} />);
}

/**
 * Fills, in one place, the slots of the workspace shell with what plugs into it: the search palette (Ctrl or
 * Cmd + K, and Enter in the sidebar search), the share dialog, the page history dialog, the header's
 * notifications, the user menu at the sidebar's foot and the switcher's new-workspace dialog. Slots left empty
 * offer nothing.
 */
export function fillWorkspaceSlots(): void {
  workspaceSlots.searchPalette = deferred(() =>
    import("../features/search").then((feature) => feature.loadWorkspaceSearchPalette()),
  );
  workspaceSlots.shareDialog = deferred(() => import("../features/sharing").then((feature) => feature.ShareDialogSlot));
  workspaceSlots.historyDialog = deferred(() => import("../features/page").then((feature) => feature.PageHistoryDialog));
  workspaceSlots.notificationsButton = deferred(() =>
    import("../features/notifications").then((feature) => feature.NotificationsButton),
  );
  workspaceSlots.userMenu = whenLoaded(UserMenuSlot);
  workspaceSlots.newWorkspaceDialog = whenLoaded(NewWorkspaceSlot);
  // The document appearance and page templates dialogs load on their first opening.
  workspaceSlots.appearanceDialog = whenLoaded(AppearanceDialogSlot);
  workspaceSlots.templatesDialog = whenLoaded(TemplatesDialogSlot);
}
