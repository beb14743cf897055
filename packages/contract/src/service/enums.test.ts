import { describe, expect, it } from "vitest";
import { roleCanEdit, WORKSPACE_ROLES, type WorkspaceRole } from "./index";

describe("editing by workspace role", () => {
  const cases: Record<WorkspaceRole, boolean> = { owner: true, editor: true, viewer: false };

  it.each(WORKSPACE_ROLES)("%s", (role) => {
    expect(roleCanEdit(role)).toBe(cases[role]);
  });
});
