import { describe, expect, it } from "vitest";
import { canConfirm } from "./confirm-rules";

const workspace = { label: "Digite o nome", value: "Equipe Norte" };

describe("ConfirmDialog's confirm rule", () => {
  it.each([
    { name: "no confirmation asked", busy: false, confirmation: undefined, typed: "", enabled: true },
    { name: "busy", busy: true, confirmation: undefined, typed: "", enabled: false },
    { name: "exact text", busy: false, confirmation: workspace, typed: "Equipe Norte", enabled: true },
    { name: "blanks around the typed text", busy: false, confirmation: workspace, typed: "  Equipe Norte\t", enabled: true },
    {
      name: "blanks around the expected value",
      busy: false,
      confirmation: { ...workspace, value: " Equipe Norte " },
      typed: "Equipe Norte",
      enabled: true,
    },
    { name: "inner blanks differ", busy: false, confirmation: workspace, typed: "Equipe  Norte", enabled: false },
    { name: "case differs", busy: false, confirmation: workspace, typed: "equipe norte", enabled: false },
    { name: "nothing typed", busy: false, confirmation: workspace, typed: "", enabled: false },
    { name: "matching but busy", busy: true, confirmation: workspace, typed: "Equipe Norte", enabled: false },
  ])("$name: enabled is $enabled", ({ busy, confirmation, typed, enabled }) => {
    expect(canConfirm({ busy, confirmation, typed })).toBe(enabled);
  });
});
