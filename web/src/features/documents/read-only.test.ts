import { describe, expect, it } from "vitest";
import { isReadOnly } from "./read-only";

describe("read-only documents", () => {
  it.each([
    { permission: "edit", canEdit: true, want: false },
    { permission: "view", canEdit: true, want: true },
    { permission: "edit", canEdit: false, want: true },
    { permission: "edit", canEdit: undefined, want: false },
    // Nothing known yet: shown read-only until the permission arrives.
    { permission: undefined, canEdit: undefined, want: true },
    { permission: undefined, canEdit: true, want: true },
    { permission: null, canEdit: true, want: true },
  ] as const)("permission $permission with canEdit $canEdit is read-only: $want", ({ permission, canEdit, want }) => {
    expect(isReadOnly(permission, canEdit)).toBe(want);
  });
});
