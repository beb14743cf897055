// The chrome only a board that can be edited or managed shows: the tool bar, the top bar with its history,
// export and template menus, and the tool hint. A read-only board that shows none of them never loads it.
import type { ReactNode } from "react";
import type { BoardHandle, SystemClipboard } from "../../controller/controller.ts";
import type { BoardTool } from "../../controller/tools.ts";
import { BOARD_TEMPLATES } from "../../templates/templates.ts";
import type { BoardTemplate } from "../host-options.ts";
import { BoardToolHint } from "./tool-hint.tsx";
import { BoardToolbar } from "./toolbar.tsx";
import { BoardTopBar } from "./top-bar.tsx";

export interface EditingChromeProps {
  handle: BoardHandle;
  toolbar: boolean;
  topBar: boolean;
  toolHint: boolean;
  panelToggles: boolean;
  tools: readonly BoardTool[];
  actions: ReactNode;
  stylePanelOpen: boolean;
  outlineAvailable: boolean;
  outlineOpen: boolean;
  onToggleOutline: () => void;
  exportName: string | undefined;
  clipboard: SystemClipboard | undefined;
  confirmReplace: (() => Promise<boolean>) | undefined;
  /** The host's templates; the built-in ones when not given. */
  templates: readonly BoardTemplate[] | undefined;
  onApplyTemplate: (template: BoardTemplate) => void;
  onPresent: () => void;
}

export default function EditingChrome(props: EditingChromeProps) {
  return (
    <>
      {props.toolbar ? <BoardToolbar tools={props.tools} /> : null}
      {props.topBar ? (
        <BoardTopBar
          handle={props.handle}
          actions={props.actions}
          panelToggles={props.panelToggles}
          stylePanelOpen={props.stylePanelOpen}
          outlineAvailable={props.outlineAvailable}
          outlineOpen={props.outlineOpen}
          onToggleOutline={props.onToggleOutline}
          transfer={{ exportName: props.exportName, clipboard: props.clipboard, confirmReplace: props.confirmReplace }}
          templates={props.templates ?? BOARD_TEMPLATES}
          onApplyTemplate={props.onApplyTemplate}
          onPresent={props.onPresent}
        />
      ) : null}
      {props.toolHint ? <BoardToolHint /> : null}
    </>
  );
}
