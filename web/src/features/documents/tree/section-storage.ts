import type { CollapsedSections } from "@vindra/contract/hierarchy";

/* The sections a person collapsed in one workspace, kept across reloads. */

export const sectionsKey = (workspaceId: string) => `vindra:ui:sidebar-sections:v1:${workspaceId}`;
const NONE: CollapsedSections = { private: false, shared: false };

/** Only a stored true counts as collapsed; anything unreadable leaves both sections open. */
export function readCollapsedSections(workspaceId: string): CollapsedSections {
  try {
    const value: unknown = JSON.parse(window.localStorage.getItem(sectionsKey(workspaceId)) ?? "null");
    if (typeof value !== "object" || value === null || Array.isArray(value)) return NONE;
    const stored = value as Record<string, unknown>;
    return { private: stored.private === true, shared: stored.shared === true };
  } catch {
    return NONE;
  }
}

export function writeCollapsedSections(workspaceId: string, sections: CollapsedSections): void {
  try {
    window.localStorage.setItem(sectionsKey(workspaceId), JSON.stringify(sections));
  } catch {
    // Storage refused: the sections open again on the next load.
  }
}
