// The board on screen: the canvas component, the hooks for what is drawn inside it, and the mind-map view.
export { Board, type BoardMenuTarget, type BoardProps, type NavigationBounds } from "./board.tsx";
export type {
  BoardChromeOptions,
  BoardContextMenuAction,
  BoardContextMenuContext,
  BoardMenuKind,
  BoardTemplate,
  GetContextMenuActions,
} from "./host-options.ts";
export {
  useBoard,
  useBoardEdgeActions,
  useBoardElementContext,
  useBoardLevels,
  useBoardLocale,
  useBoardMessages,
  useBoardSelection,
  useBoardStore,
  type BoardContextValue,
  type BoardEdgeActions,
  type BoardElementContextValue,
  type BoardElementType,
  type BoardLevels,
  type CardRenderProps,
  type ElementViewProps,
  type RenderCard,
  type ResolveImage,
} from "./context.tsx";
export { MindMapView, type MindMapViewProps } from "./mind-map-view.tsx";
// The bars around the canvas; the editing bars, style panel, context menu and outline load inside the board on
// first use, and a host can start loading the editing bars early.
export { BoardNotices } from "./chrome/notices.tsx";
export { preloadEditingChrome } from "./chrome/chrome.tsx";
export { BoardToolHint } from "./chrome/tool-hint.tsx";
export { BoardToolbar } from "./chrome/toolbar.tsx";
export { BoardTopBar, type BoardTopBarProps } from "./chrome/top-bar.tsx";
export { BoardZoomBar } from "./chrome/zoom-bar.tsx";
export { Tooltip, type TooltipProps, type TooltipSide } from "./chrome/tooltip.tsx";
export { zoomLevel, textZoomLevel, type TextZoomLevel, type ZoomLevel } from "./levels.ts";
export type { BoardParticipant } from "./presence.tsx";
export { StructuredCardView, STRUCTURED_CARD_ICON_BASE, structuredCardIconSource } from "./custom/structured-card-view.tsx";
export { UmlClassView, type TranslatedViewProps } from "./custom/uml-class-view.tsx";
export { InfrastructureServiceView } from "./custom/infrastructure-service-view.tsx";
export type { BoardTranslate } from "./custom/translate.ts";
