import { interpolate } from "@vindra/i18n";
import { describe, expect, it } from "vitest";
import type { Translate } from "../workspace";
import {
  chooseGrant,
  formFromAccess,
  memberAccessLine,
  outsideGrantees,
  peopleWithAccess,
  removeGrantLabel,
  savedGrants,
} from "./share-rules";

const tr: Translate = (text, params) => interpolate(text, params ?? {});

const members = [
  { userId: "ana", role: "owner" as const },
  { userId: "oliver", role: "editor" as const },
  { userId: "lucia", role: "viewer" as const },
  { userId: "rui", role: "viewer" as const },
];
// Lucía holds a view grant; Paula, outside the workspace, an edit grant.
const opened = [
  { userId: "lucia", displayName: "Lucía", permission: "view" as const },
  { userId: "paula", displayName: "Paula", permission: "edit" as const },
];

describe("share form", () => {
  const outside = outsideGrantees(opened, members);

  it("finds the grant holders who are not members", () => expect(outside.map((grant) => grant.userId)).toEqual(["paula"]));

  it.each([
    {
      visibility: "workspace" as const,
      change: null,
      count: 5,
      lucia: "Leitor · acesso explícito",
      rui: "Leitor",
      removing: "Herdado do espaço",
    },
    {
      visibility: "restricted" as const,
      change: null,
      count: 3,
      lucia: "Acesso explícito",
      rui: "Sem acesso",
      removing: "Sem acesso",
    },
    // Set back to the removing entry, Lucía still counts under "workspace" but not under "restricted".
    {
      visibility: "workspace" as const,
      change: "lucia",
      count: 5,
      lucia: "Leitor",
      rui: "Leitor",
      removing: "Herdado do espaço",
    },
    {
      visibility: "restricted" as const,
      change: "lucia",
      count: 2,
      lucia: "Sem acesso",
      rui: "Sem acesso",
      removing: "Sem acesso",
    },
  ])("under $visibility (grant removed: $change) counts $count", ({ visibility, change, count, lucia, rui, removing }) => {
    let form = { ...formFromAccess({ visibility: "workspace", grants: opened }), visibility };
    if (change !== null) form = chooseGrant(form, change, "none");
    expect(peopleWithAccess(form, members, outside)).toBe(count);
    expect(memberAccessLine(members[2]!, form, tr)).toBe(lucia);
    expect(memberAccessLine(members[3]!, form, tr)).toBe(rui);
    expect(memberAccessLine(members[0]!, form, tr)).toBe("Proprietário");
    expect(removeGrantLabel(visibility, tr)).toBe(removing);
  });

  it("saves the chosen grants only, an outside person's included", () => {
    let form = formFromAccess({ visibility: "restricted", grants: opened });
    form = chooseGrant(chooseGrant(chooseGrant(form, "lucia", "none"), "rui", "edit"), "paula", "view");
    expect(savedGrants(form)).toEqual([
      { userId: "paula", permission: "view" },
      { userId: "rui", permission: "edit" },
    ]);
  });
});
