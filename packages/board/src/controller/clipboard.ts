import { clipboardFromSelection, parseClipboardJson } from "../scene/clipboard.ts";
import { duplicateFragment } from "../scene/fragments.ts";
import type { BoardClipboard } from "../scene/types.ts";
import type { ControllerCore } from "./core.ts";
import type { SystemClipboard } from "./types.ts";

/* Copying, pasting and duplicating the selection, through the system clipboard and the board's own. */

/** The browser's clipboard; the board package also loads where there is none (the service, tests). */
function defaultClipboard(): SystemClipboard | undefined {
  return (globalThis as { navigator?: { clipboard?: SystemClipboard } }).navigator?.clipboard;
}

export type ClipboardEdits = ReturnType<typeof createClipboardEdits>;

export function createClipboardEdits(core: ControllerCore) {
  const { store, history, registry, recorded, setSelection, selectedElementIds, readOnly } = core;
  let internalClipboard: BoardClipboard | null = null;

  function duplicateSelection(): void {
    if (readOnly()) return;
    const scene = store.getScene();
    const clip = clipboardFromSelection(scene, selectedElementIds());
    if (clip.elements.length === 0) return;
    const copy = duplicateFragment(clip, scene, 24);
    recorded(() => history.replaceScene(copy.scene, "duplicate"));
    setSelection([...copy.elementIds, ...copy.edgeIds]);
  }

  function copySelection(): void {
    const clip = clipboardFromSelection(store.getScene(), selectedElementIds());
    if (clip.elements.length === 0) return;
    internalClipboard = clip;
    const clipboard = core.options.clipboard ?? defaultClipboard();
    clipboard?.writeText(JSON.stringify(clip)).catch(() => undefined);
  }

  function pasteForm(form: BoardClipboard): void {
    if (readOnly() || form.elements.length === 0) return;
    // Copies land 32 units from the copied positions, so every paste of one clipboard lands in one place.
    const copy = duplicateFragment(form, store.getScene(), 32);
    recorded(() => history.replaceScene(copy.scene, "paste"));
    setSelection([...copy.elementIds, ...copy.edgeIds]);
  }

  function readForm(text: string | null): BoardClipboard | null {
    if (!text) return null;
    try {
      return parseClipboardJson(text, { registry });
    } catch {
      return null;
    }
  }

  function pasteText(text: string | null): void {
    if (readOnly()) return;
    const form = readForm(text);
    if (form) internalClipboard = form;
    const chosen = form ?? internalClipboard;
    if (chosen) pasteForm(chosen);
  }

  async function pasteSelection(): Promise<void> {
    if (readOnly()) return;
    const clipboard = core.options.clipboard ?? defaultClipboard();
    let text: string | null = null;
    try {
      text = clipboard ? await clipboard.readText() : null;
    } catch {
      text = null;
    }
    pasteText(text);
  }

  return { duplicateSelection, copySelection, pasteText, pasteSelection };
}
