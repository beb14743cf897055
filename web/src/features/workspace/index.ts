import { lazyRouteComponent } from "@tanstack/react-router";

/*
 * The workspace shell (layout, header, sidebar, the slots it hosts) and the workspace pages: the list, the
 * start and overview pages, settings and invitations. The route screens load on first use.
 */
export const WorkspaceLayout = /* @__PURE__ */ lazyRouteComponent(() => import("./workspace-layout"), "WorkspaceLayout");
export const WorkspaceListPage = /* @__PURE__ */ lazyRouteComponent(() => import("./workspace-list-page"), "WorkspaceListPage");
export const WorkspaceStartPage = /* @__PURE__ */ lazyRouteComponent(
  () => import("./workspace-start-page"),
  "WorkspaceStartPage",
);
export const WorkspaceHomePage = /* @__PURE__ */ lazyRouteComponent(() => import("./workspace-home-page"), "WorkspaceHomePage");
export const WorkspaceSettingsPage = /* @__PURE__ */ lazyRouteComponent(
  () => import("./workspace-settings-page"),
  "WorkspaceSettingsPage",
);
const invitations = () => import("./invitation/invitation-pages");
export const InviteAcceptPage = /* @__PURE__ */ lazyRouteComponent(invitations, "InviteAcceptPage");
export const DocumentInviteAcceptPage = /* @__PURE__ */ lazyRouteComponent(invitations, "DocumentInviteAcceptPage");
/** The user menu at the sidebar's foot and the switcher's new-workspace dialog, for the shell's slots. */
export const UserMenuSlot = /* @__PURE__ */ lazyRouteComponent(() => import("./user-menu"), "UserMenuSlot");
export const NewWorkspaceSlot = /* @__PURE__ */ lazyRouteComponent(() => import("./new-workspace-dialog"), "NewWorkspaceSlot");
/** The appearance and page templates dialogs, for the shell's slots; they load on first opening. */
export const AppearanceDialogSlot = /* @__PURE__ */ lazyRouteComponent(() => import("./appearance-dialog"), "AppearanceDialog");
export const TemplatesDialogSlot = /* @__PURE__ */ lazyRouteComponent(
  () => import("./templates/templates-dialog"),
  "TemplatesDialog",
);

export { copyText } from "./clipboard";
export { pickWorkspace, readLastWorkspace, writeLastWorkspace } from "./memory";
export { ErrorBlock, Eyebrow, InitialsAvatar } from "./parts";
export { validateWorkspaceSettingsSearch, WORKSPACE_SETTINGS_TABS, type WorkspaceSettingsTab } from "./settings-tabs";
export {
  workspaceSlots,
  type AppearanceDialogProps,
  type HistoryDialogProps,
  type SearchPaletteProps,
  type ShareDialogProps,
  type TemplatesDialogProps,
  type WorkspaceSlots,
} from "./slots";
export { initials, invitationCreatedNotice, openInvitations, type Translate } from "./workspace-rules";
