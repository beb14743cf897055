// Everything drawn around the canvas, each piece shown by the visibility rules; the style panel, the context
// menu and the outline load the first time they show.
import { lazy, Suspense, useCallback, useEffect, type ReactNode } from "react";
import { createPortal } from "react-dom";
import type { BoardHandle, SystemClipboard } from "../../controller/controller.ts";
import type { Point } from "../../scene/types.ts";
import type { BoardTool } from "../../controller/tools.ts";
import type { BoardMenuTarget } from "../board.tsx";
import type { PresentationOrigin } from "../../presentation/session.ts";
import { useBoard, useBoardMessages } from "../context.tsx";
import type { BoardChromeOptions, BoardTemplate, GetContextMenuActions } from "../host-options.ts";
import { applyTemplate } from "./templates.ts";
import { BoardNotices } from "./notices.tsx";
import { BoardToolHint } from "./tool-hint.tsx";
import { BoardToolbar } from "./toolbar.tsx";
import { BoardTopBar } from "./top-bar.tsx";
import { chromeVisibility } from "./visibility.ts";
import { BoardZoomBar } from "./zoom-bar.tsx";

const StylePanel = lazy(() => import("./style-panel.tsx"));
const BoardContextMenu = lazy(() => import("./context-menu.tsx"));
const BoardOutline = lazy(() => import("./outline.tsx"));

export interface BoardChromeProps {
  handle: BoardHandle;
  chrome: BoardChromeOptions | undefined;
  demo: boolean;
  embedded: boolean;
  tools: readonly BoardTool[];
  toolbarActions: ReactNode;
  getContextMenuActions: GetContextMenuActions | undefined;
  stylePanelTarget: HTMLElement | null | undefined;
  outlineTarget: HTMLElement | null | undefined;
  menu: BoardMenuTarget | null;
  onCloseMenu: () => void;
  bounds: () => DOMRect | null;
  exportName: string | undefined;
  clipboard: SystemClipboard | undefined;
  confirmReplace: (() => Promise<boolean>) | undefined;
  templates: readonly BoardTemplate[];
  /** The board point of the last press on the canvas, if any. */
  lastPress: () => Point | null;
  presenting: boolean;
  onPresent: (origin: PresentationOrigin, frameId?: string) => void;
}

export function BoardChrome(props: BoardChromeProps) {
  const board = useBoard();
  const messages = useBoardMessages();
  const { outlineOpen, setOutlineOpen } = board;
  const closeOutline = useCallback(() => setOutlineOpen(false), [setOutlineOpen]);
  const closeStylePanel = useCallback(() => props.handle.closeStylePanel(), [props.handle]);
  const show = chromeVisibility({
    chrome: props.chrome,
    demo: props.demo,
    readOnly: board.readOnly,
    embedded: props.embedded,
    presenting: props.presenting,
  });
  // A presentation starts with the outline closed.
  useEffect(() => {
    if (props.presenting) setOutlineOpen(false);
  }, [props.presenting, setOutlineOpen]);
  const hasContent = board.scene.elements.length > 0 || board.scene.edges.length > 0;
  const insertTemplate = (template: BoardTemplate, at: Point) =>
    applyTemplate(template, at, {
      handle: props.handle,
      insertContent: board.insertContent,
      notify: board.notify,
      readOnly: board.readOnly,
      darkCanvas: board.darkCanvas,
      closeOutline,
    });
  const panelOpen = board.stylePanel.open && (!board.readOnly || board.selection.length > 0);

  const stylePanel =
    show.stylePanel && panelOpen ? (
      <Suspense fallback={null}>
        <StylePanel open onClose={closeStylePanel} />
      </Suspense>
    ) : null;
  const outline =
    show.outline && outlineOpen ? (
      <Suspense
        fallback={
          <div className="vb-outline-loading" role="status">
            {messages.loadingOutline}
          </div>
        }
      >
        <BoardOutline open onClose={closeOutline} embedded={Boolean(props.outlineTarget)} />
      </Suspense>
    ) : null;

  return (
    <>
      {show.toolbar ? <BoardToolbar tools={props.tools} /> : null}
      {show.topBar ? (
        <BoardTopBar
          handle={props.handle}
          actions={props.toolbarActions}
          panelToggles={show.panelToggles}
          stylePanelOpen={board.stylePanel.open}
          outlineAvailable={hasContent && show.outline}
          outlineOpen={outlineOpen}
          onToggleOutline={() => setOutlineOpen(!outlineOpen)}
          transfer={{ exportName: props.exportName, clipboard: props.clipboard, confirmReplace: props.confirmReplace }}
          templates={props.templates}
          onApplyTemplate={(template) => insertTemplate(template, props.lastPress() ?? board.getViewportCenter())}
          onPresent={() => props.onPresent("top-bar")}
        />
      ) : null}
      {show.toolHint ? <BoardToolHint /> : null}
      {show.zoomBar ? <BoardZoomBar handle={props.handle} snapSwitch={show.snapSwitch} /> : null}
      {props.stylePanelTarget && stylePanel ? createPortal(stylePanel, props.stylePanelTarget) : stylePanel}
      {props.outlineTarget && outline ? createPortal(outline, props.outlineTarget) : outline}
      {show.notices ? <BoardNotices /> : null}
      {show.contextMenu && props.menu ? (
        <Suspense fallback={null}>
          <BoardContextMenu
            key={`${props.menu.kind}:${props.menu.x}:${props.menu.y}`}
            target={props.menu}
            onClose={props.onCloseMenu}
            getContextMenuActions={props.getContextMenuActions}
            bounds={props.bounds}
            templates={props.templates}
            onApplyTemplate={insertTemplate}
            onPresentFrame={(frameId) => props.onPresent("section", frameId)}
          />
        </Suspense>
      ) : null}
    </>
  );
}
