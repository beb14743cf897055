import { describe, expect, it, vi } from "vitest";
import { normalizeEntries, type ContextMenuEntry } from "../../ui/context-menu/entries";
import { workspaceAreaMenu, type WorkspaceMenuEffects } from "./workspace-menus";

const ids = (entries: ContextMenuEntry[]) => normalizeEntries(entries).map((entry) => entry.id);
const label = (key: string) => key;

function effects(): WorkspaceMenuEffects & Record<string, ReturnType<typeof vi.fn>> {
  return {
    create: vi.fn(),
    openTemplates: vi.fn(),
    search: vi.fn(),
    overview: vi.fn(),
    settings: vi.fn(),
    toggleSidebar: vi.fn(),
    toggleTheme: vi.fn(),
  };
}

describe("workspace area menus", () => {
  it.each([
    [
      "an editor, main area",
      "main",
      { canEdit: true, guest: false },
      "lbl-create create-page create-board create-collection create-template sep-nav search-workspace workspace-overview workspace-settings sep-view toggle-sidebar toggle-theme",
    ],
    [
      "a viewer, main area",
      "main",
      { canEdit: false, guest: false },
      "search-workspace workspace-overview workspace-settings sep-view toggle-sidebar toggle-theme",
    ],
    [
      "a guest editor, sidebar",
      "sidebar",
      { canEdit: true, guest: true },
      "lbl-sidebar-create sidebar-create-page sidebar-create-board sidebar-create-collection sidebar-create-template sep-sidebar-nav sidebar-search sidebar-overview sep-sidebar-theme sidebar-theme",
    ],
  ] as const)("hold what applies: %s", (_case, place, who, expected) => {
    expect(ids(workspaceAreaMenu(place, { ...who, sidebarCollapsed: false }, effects(), label)).join(" ")).toBe(expected);
  });

  it("name the sidebar toggle by the sidebar's state and run each item's effect", () => {
    const run = effects();
    const entries = workspaceAreaMenu("main", { canEdit: true, guest: false, sidebarCollapsed: true }, run, label);
    const find = (id: string) => entries.find((entry) => entry.id === id);
    expect(find("toggle-sidebar")).toMatchObject({ label: "nav.expandSidebar" });
    expect(find("search-workspace")).toMatchObject({ label: "contextMenu.searchWorkspace", shortcut: "Ctrl+K" });
    for (const entry of entries) if (entry.type === "item") entry.onSelect?.();
    expect(run.create.mock.calls).toEqual([["page"], ["board"], ["collection"]]);
    for (const name of ["openTemplates", "search", "overview", "settings", "toggleSidebar", "toggleTheme"]) {
      expect(run[name]).toHaveBeenCalledTimes(1);
    }
  });

  it("offer no template item while the shell hosts no templates dialog", () => {
    const { openTemplates: _none, ...rest } = effects();
    expect(ids(workspaceAreaMenu("main", { canEdit: true, guest: false, sidebarCollapsed: false }, rest, label))).not.toContain(
      "create-template",
    );
  });
});
