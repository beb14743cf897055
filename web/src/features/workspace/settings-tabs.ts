/** The tabs of a workspace's settings page; the address names one, the overview when it names none or another. */
export const WORKSPACE_SETTINGS_TABS = ["overview", "people", "trash"] as const;
export type WorkspaceSettingsTab = (typeof WORKSPACE_SETTINGS_TABS)[number];

export function validateWorkspaceSettingsSearch(search: Record<string, unknown>): { tab: WorkspaceSettingsTab } {
  const tab = WORKSPACE_SETTINGS_TABS.find((candidate) => candidate === search.tab);
  return { tab: tab ?? "overview" };
}
