// Which pieces of the chrome show, from the host's switches and the board's mode.
import type { BoardChromeOptions } from "../host-options.ts";

export interface ChromeConditions {
  chrome: BoardChromeOptions | undefined;
  demo: boolean;
  /** The content cannot be edited (`readOnly` or demo). */
  readOnly: boolean;
  embedded: boolean;
  presenting: boolean;
}

export interface ChromeVisibility {
  toolbar: boolean;
  topBar: boolean;
  toolHint: boolean;
  /** The style panel may show (it still shows only while open, and read-only only with a selection). */
  stylePanel: boolean;
  zoomBar: boolean;
  /** The zoom bar's snap switch: snapping does something only where content can be placed and moved. */
  snapSwitch: boolean;
  /** The outline may show (only while open). */
  outline: boolean;
  contextMenu: boolean;
  embeddedHistory: boolean;
  notices: boolean;
  panelToggles: boolean;
}

export function chromeVisibility({ chrome = {}, demo, readOnly, embedded, presenting }: ChromeConditions): ChromeVisibility {
  const on = (key: keyof BoardChromeOptions) => chrome[key] !== false;
  const topBar = on("topBar") && !demo && !embedded && !presenting;
  const zoomBar = on("zoom") && !demo && !presenting;
  return {
    toolbar: on("toolbar") && !demo && !readOnly && !presenting,
    topBar,
    toolHint: topBar && on("hints"),
    stylePanel: on("stylePanel") && !embedded && !presenting,
    zoomBar,
    snapSwitch: zoomBar && !readOnly,
    outline: on("outline"),
    contextMenu: !demo && !presenting,
    embeddedHistory: embedded && !readOnly,
    notices: !presenting,
    panelToggles: on("panelToggles"),
  };
}
