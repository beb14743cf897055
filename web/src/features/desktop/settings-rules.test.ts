import { describe, expect, it } from "vitest";
import type { DesktopSettings } from "../../desktop/records";
import { nextUpdateBox, retryAccelerator, shortcutToSend, UPDATE_IDLE, updateMessage, type UpdateStep } from "./settings-rules";

const SPACE = "CommandOrControl+Shift+Space";
const K = "CommandOrControl+Shift+K";
const settings = (searchShortcut: string | null, issue = false): DesktopSettings => ({
  searchShortcut,
  shortcutIssue: issue ? "unavailable" : null,
  autostartEnabled: false,
});

describe("search shortcut choices", () => {
  it.each([
    { name: "the accelerator in force, no issue", choice: SPACE, current: settings(SPACE), sent: undefined },
    { name: "off while off", choice: "disabled", current: settings(null), sent: undefined },
    {
      name: "the accelerator in force while its registration failed",
      choice: SPACE,
      current: settings(SPACE, true),
      sent: SPACE,
    },
    { name: "another accelerator", choice: K, current: settings(SPACE), sent: K },
    { name: "off", choice: "disabled", current: settings(SPACE), sent: null },
    { name: "any choice before the settings are known", choice: SPACE, current: null, sent: SPACE },
  ])("$name", ({ choice, current, sent }) => {
    expect(shortcutToSend(choice, current)).toBe(sent);
  });

  it.each([
    { name: "retries the accelerator asked for, not the one still registered", asked: K, sent: K },
    { name: "retries turning it off when that was asked", asked: null, sent: null },
    { name: "retries what the settings name when nothing was asked here", asked: undefined, sent: SPACE },
  ])("$name", ({ asked, sent }) => {
    expect(retryAccelerator(asked, settings(SPACE, true))).toBe(sent);
  });
});

describe("update box", () => {
  const run = (...steps: UpdateStep[]) => steps.reduce(nextUpdateBox, UPDATE_IDLE);
  const offered = { available: true as const, version: "0.16.0", notes: null };

  it.each([
    { name: "idle before any check", steps: [], message: null, failed: false },
    {
      name: "checking hides the last answer",
      steps: [{ type: "checked", found: { available: false } }, { type: "check" }],
      message: null,
      failed: false,
    },
    {
      name: "nothing offered",
      steps: [{ type: "check" }, { type: "checked", found: { available: false } }],
      message: "up-to-date",
      failed: false,
    },
    { name: "an offer", steps: [{ type: "check" }, { type: "checked", found: offered }], message: "available", failed: false },
    {
      name: "installing keeps the offer shown",
      steps: [{ type: "checked", found: offered }, { type: "install" }],
      message: "available",
      failed: false,
    },
    {
      name: "installed",
      steps: [{ type: "checked", found: offered }, { type: "install" }, { type: "installed" }],
      message: "installed",
      failed: false,
    },
    {
      name: "an install that finds nothing says the version is the latest, not that it restarts",
      steps: [{ type: "checked", found: offered }, { type: "install" }, { type: "nothing-to-install" }],
      message: "up-to-date",
      failed: false,
    },
    {
      name: "a failed install",
      steps: [{ type: "checked", found: offered }, { type: "install" }, { type: "failed" }],
      message: "available",
      failed: true,
    },
  ] as { name: string; steps: UpdateStep[]; message: string | null; failed: boolean }[])(
    "$name",
    ({ steps, message, failed }) => {
      const box = run(...steps);
      expect({ message: updateMessage(box), failed: box.failed }).toEqual({ message, failed });
    },
  );
});
