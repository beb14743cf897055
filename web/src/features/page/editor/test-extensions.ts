import type { Extensions } from "@tiptap/core";
import { pageEditorExtensions, type PageExtensionOptions } from "./extensions";
import { ExternalStore } from "./store";

/** The page editor's extensions as the unit tests build them: no workspace data, no menus shown; `given` overrides. */
export function testPageExtensions(given: Partial<PageExtensionOptions> = {}): Extensions {
  return pageEditorExtensions({
    workspaceId: "ws",
    placeholder: () => "",
    flows: {},
    slashStore: new ExternalStore(null),
    mentionStore: new ExternalStore(null),
    members: () => [],
    ...given,
  });
}
