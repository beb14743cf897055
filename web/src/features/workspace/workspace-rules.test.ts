import { interpolate } from "@vindra/i18n";
import { describe, expect, it } from "vitest";
import { documentLink } from "./use-document-actions";
import {
  grantsSummary,
  groupWorkspaces,
  initials,
  invitationState,
  isLastOwner,
  leftTrash,
  refusesRoleChange,
  startDocumentId,
  workspaceDescription,
  type Translate,
} from "./workspace-rules";

const tr: Translate = (text, params) => interpolate(text, params ?? {});

describe("people", () => {
  const owner = (status: "active" | "invited" = "active") => ({ role: "owner" as const, status });
  const editor = { role: "editor" as const, status: "active" as const };

  it.each([
    { name: "the sole active owner", member: owner(), members: [owner(), editor], last: true },
    { name: "one of two active owners", member: owner(), members: [owner(), owner(), editor], last: false },
    { name: "an owner beside an invited owner", member: owner(), members: [owner(), owner("invited")], last: true },
    { name: "an invited owner", member: owner("invited"), members: [owner("invited")], last: false },
    { name: "an editor", member: editor, members: [editor], last: false },
  ])("last owner: $name → $last", ({ member, members, last }) => {
    expect(isLastOwner(member, members)).toBe(last);
    // The last owner may only keep the owner role.
    expect(refusesRoleChange(member, members, "viewer")).toBe(last);
    expect(refusesRoleChange(member, members, "owner")).toBe(false);
  });

  it.each([
    ["Ana Souza", "AS"],
    ["  lúcia   maria fernández ", "LM"],
    ["ísis", "Í"],
    ["   ", "?"],
  ])("initials of %j → %s", (name, expected) => expect(initials(name, "pt-BR")).toBe(expected));

  it("names a member's grants: first three titles, untitled ones named, an ellipsis for more", () => {
    const titles = ["Roteiro", " ", "Metas", "Notas", "Plano"].map((title) => ({ title }));
    expect(grantsSummary(titles, tr, "Sem título")).toBe(" (5 documento(s): Roteiro, Sem título, Metas…)");
    expect(grantsSummary(titles.slice(0, 1), tr, "Sem título")).toBe(" (1 documento(s): Roteiro)");
    expect(grantsSummary([], tr, "Sem título")).toBe("");
    expect(grantsSummary(undefined, tr, "Sem título")).toBe("");
  });
});

describe("workspace list", () => {
  const summary = (
    name: string,
    role: "owner" | "editor" | "viewer",
    access: "member" | "guest",
    kind: "team" | "personal" = "team",
    owner = "Oliver Bennett",
  ) => ({ name, role, access, kind, ownerDisplayName: owner });

  it("groups own workspaces apart from shared ones, keeping the service's order", () => {
    const list = [
      summary("A", "editor", "member"),
      summary("B", "owner", "member"),
      summary("C", "owner", "guest"),
      summary("D", "owner", "member"),
    ];
    const { own, shared } = groupWorkspaces(list);
    expect(own.map((w) => w.name)).toEqual(["B", "D"]);
    expect(shared.map((w) => w.name)).toEqual(["A", "C"]);
  });

  it.each([
    { workspace: summary("", "viewer", "guest", "team", "  Oliver  "), text: "Compartilhado por Oliver" },
    { workspace: summary("", "viewer", "guest", "team", " "), text: "Compartilhado com você" },
    { workspace: summary("", "owner", "member", "personal"), text: "Espaço pessoal · Você é o dono" },
    { workspace: summary("", "owner", "member"), text: "Espaço de equipe · Você é o dono" },
    { workspace: summary("", "editor", "member"), text: "Espaço de equipe · Dono: Oliver Bennett" },
    { workspace: summary("", "viewer", "member", "personal", ""), text: "Espaço pessoal" },
  ])("subtitle: $text", ({ workspace, text }) => expect(workspaceDescription(workspace, tr)).toBe(text));
});

describe("dates and documents", () => {
  const now = Date.parse("2026-03-10T12:00:00Z");
  it.each([
    ["2026-03-10T12:00:00Z", "expired"],
    ["2026-03-10T11:59:59Z", "expired"],
    ["2026-03-10T12:00:01Z", "pending"],
    ["não é data", "pending"],
  ])("an invitation expiring at %s is %s", (expiresAt, state) => expect(invitationState(expiresAt, now)).toBe(state));

  const docs = [
    { id: "a", updatedAt: "2026-03-01T00:00:00Z" },
    { id: "b", updatedAt: "2026-03-09T00:00:00Z" },
    { id: "c", updatedAt: "quebrado" },
  ];
  it.each([
    { name: "the remembered document while listed", last: "a", target: "a" },
    { name: "the latest updated when the remembered one is gone", last: "gone", target: "b" },
    { name: "the latest updated when none is remembered", last: null, target: "b" },
  ])("start page opens $name", ({ last, target }) => expect(startDocumentId(docs, last)).toBe(target));
  it("start page opens nothing in an empty workspace", () => expect(startDocumentId([], "a")).toBeNull());

  it("counts as having left the trash only what is no longer listed after a purge", () => {
    expect(leftTrash(["old", "recent", "older"], [{ id: "recent" }])).toEqual(["old", "older"]);
  });
});

describe("document links", () => {
  it("copies links on the public web origin, never the program's own", () => {
    expect(documentLink("w-1", "d/2")).toBe("http://127.0.0.1:5000/w/w-1/d/d%2F2");
  });
});
