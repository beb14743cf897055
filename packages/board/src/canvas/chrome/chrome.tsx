// Everything drawn around the canvas, each piece shown by the visibility rules. The editing chrome, the style
// panel, the context menu and the outline load the first time they show, so a read-only board loads none of them.
import { lazy, memo, Suspense, useCallback, useContext, useEffect, useState, type ComponentType } from "react";
import { createPortal } from "react-dom";
import type { BoardHandle, SystemClipboard } from "../../controller/controller.ts";
import type { Point } from "../../scene/types.ts";
import type { BoardTool } from "../../controller/tools.ts";
import type { BoardMenuTarget } from "../board-props.ts";
import type { PresentationOrigin } from "../../presentation/session.ts";
import { BoardToolbarActionsContext, useBoard, useBoardMessages } from "../context.tsx";
import type { BoardChromeOptions, BoardTemplate, GetContextMenuActions } from "../host-options.ts";
import { applyTemplate } from "./templates.ts";
import type { EditingChromeProps } from "./editing-chrome.tsx";
import { BoardNotices } from "./notices.tsx";
import { chromeVisibility } from "./visibility.ts";
import { BoardZoomBar } from "./zoom-bar.tsx";

let editingChrome: ComponentType<EditingChromeProps> | null = null;
let editingChromeLoad: Promise<ComponentType<EditingChromeProps>> | null = null;
/** Starts loading the editing chrome; a host that will show an editable board calls it early so the bars come with the canvas. */
export function preloadEditingChrome(): Promise<ComponentType<EditingChromeProps>> {
  editingChromeLoad ??= import("./editing-chrome.tsx").then((module) => (editingChrome = module.default));
  return editingChromeLoad;
}
const LazyEditingChrome = lazy(() => preloadEditingChrome().then((component) => ({ default: component })));

const StylePanel = lazy(() => import("./style-panel.tsx"));
const BoardContextMenu = lazy(() => import("./context-menu.tsx"));
const BoardOutline = lazy(() => import("./outline.tsx"));

/** The host's top-bar content: a host draws it anew with each change of its own, which redraws this slot alone. */
function HostToolbarActions() {
  return useContext(BoardToolbarActionsContext);
}
const HOST_TOOLBAR_ACTIONS = <HostToolbarActions />;

export interface BoardChromeProps {
  handle: BoardHandle;
  chrome: BoardChromeOptions | undefined;
  demo: boolean;
  embedded: boolean;
  tools: readonly BoardTool[];
  getContextMenuActions: GetContextMenuActions | undefined;
  stylePanelTarget: HTMLElement | null | undefined;
  outlineTarget: HTMLElement | null | undefined;
  menu: BoardMenuTarget | null;
  onCloseMenu: () => void;
  bounds: () => DOMRect | null;
  exportName: string | undefined;
  clipboard: SystemClipboard | undefined;
  confirmReplace: (() => Promise<boolean>) | undefined;
  /** The host's templates; the built-in ones when not given. */
  templates: readonly BoardTemplate[] | undefined;
  /** The board point of the last press on the canvas, if any. */
  lastPress: () => Point | null;
  /** Puts the focus on the board itself, where its keys are heard. */
  focusBoard: () => void;
  presenting: boolean;
  onPresent: (origin: PresentationOrigin, frameId?: string) => void;
}

// Kept from rendering again while its props and the board it hears stay the same, as during a drag of elements.
export const BoardChrome = memo(function BoardChrome(props: BoardChromeProps) {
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
      focusBoard: props.focusBoard,
    });
  // Once loaded, the editing chrome is drawn at once rather than through a suspended first render.
  const [EditingChrome] = useState(() => editingChrome ?? LazyEditingChrome);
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
      {show.toolbar || show.topBar || show.toolHint ? (
        <Suspense fallback={null}>
          <EditingChrome
            handle={props.handle}
            toolbar={show.toolbar}
            topBar={show.topBar}
            toolHint={show.toolHint}
            panelToggles={show.panelToggles}
            tools={props.tools}
            actions={HOST_TOOLBAR_ACTIONS}
            stylePanelOpen={board.stylePanel.open}
            outlineAvailable={hasContent && show.outline}
            outlineOpen={outlineOpen}
            onToggleOutline={() => setOutlineOpen(!outlineOpen)}
            exportName={props.exportName}
            clipboard={props.clipboard}
            confirmReplace={props.confirmReplace}
            templates={props.templates}
            onApplyTemplate={(template) => insertTemplate(template, props.lastPress() ?? board.getViewportCenter())}
            onPresent={() => props.onPresent("top-bar")}
          />
        </Suspense>
      ) : null}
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
});
