import type { CoordinateExtent } from "@xyflow/react";
import type { ReactNode, Ref } from "react";
import type { BoardHandle, Viewport } from "../controller/controller.ts";
import type { PersistImage, PrepareImage } from "../controller/content.ts";
import type { BoardTheme } from "../controller/ink.ts";
import type { BoardMessagesOverride } from "../controller/messages.ts";
import type { BoardTool } from "../controller/tools.ts";
import type { TransactionEvent, TransactionReason } from "../engine/store.ts";
import type { LibraryManifest } from "../libraries/types.ts";
import type { ResolveSvgImage } from "../export/svg.ts";
import type { BoardScene, CustomElement, Point } from "../scene/types.ts";
import type { BoardSessionLink } from "../sync/board-session.ts";
import type { BoardElementType, RenderCard, ResolveImage } from "./context.tsx";
import type { BoardParticipant } from "./presence.tsx";
import type { BoardChromeOptions, BoardMenuKind, BoardTemplate, GetContextMenuActions } from "./host-options.ts";

/* What a host gives the board canvas. */

/** Where a board menu was asked for; its content belongs to the board's chrome. */
export interface BoardMenuTarget {
  kind: BoardMenuKind;
  x: number;
  y: number;
  source?: string;
  sourceHandle?: string | null;
}

export interface NavigationBounds {
  minZoom?: number;
  maxZoom?: number;
  extent?: CoordinateExtent;
}

export interface BoardProps {
  initialScene?: unknown;
  elementTypes?: readonly BoardElementType[];
  locale?: string;
  /** Laid over the Brazilian Portuguese base key by key, nested maps one level deep. */
  messages?: BoardMessagesOverride;
  onChange?: (scene: BoardScene, reason: TransactionReason) => void;
  onTransaction?: (event: TransactionEvent) => void;
  onViewportChange?: (viewport: Viewport) => void;
  onElementEditRequest?: (element: CustomElement) => void;
  renderCard?: RenderCard;
  prepareImage?: PrepareImage;
  persistImage?: PersistImage;
  resolveImage?: ResolveImage;
  /** Embeds an image in an SVG export: its data address, or nothing for a placeholder. */
  resolveSvgImage?: ResolveSvgImage;
  /** Asked before an imported JSON replaces a board with content (boards edited by several people). */
  confirmReplace?: () => Promise<boolean>;
  emptyState?: ReactNode;
  theme?: BoardTheme;
  readOnly?: boolean;
  interactionMode?: "edit" | "demo";
  navigationBounds?: NavigationBounds;
  tools?: readonly BoardTool[];
  defaultTool?: BoardTool;
  initialShowGrid?: boolean;
  initialSnapToGrid?: boolean;
  snapGrid?: number;
  initialViewport?: Viewport;
  className?: string;
  ariaLabel?: string;
  exportName?: string;
  presence?: readonly BoardParticipant[];
  onCursorMove?: (point: Point | null) => void;
  onSelectionChange?: (ids: readonly string[]) => void;
  /** The open board this canvas edits: it gets every transaction, the pointer and the selection, and hands back the others' operations. */
  session?: BoardSessionLink;
  embedded?: boolean;
  focusElementId?: string;
  onlyRenderVisibleElements?: boolean;
  chrome?: BoardChromeOptions;
  /** Host content placed at the start of the top bar. */
  toolbarActions?: ReactNode;
  getContextMenuActions?: GetContextMenuActions;
  /** Elements into which the style panel and the outline are portalled. */
  stylePanelTarget?: HTMLElement | null;
  outlineTarget?: HTMLElement | null;
  onPresentationChange?: (presenting: boolean) => void;
  /** Libraries whose items the handle's `insertLibraryItem` inserts. */
  libraries?: readonly LibraryManifest[];
  /** Offered in the top bar and the context menu; the built-in templates when not given. */
  templates?: readonly BoardTemplate[];
  ref?: Ref<BoardHandle>;
}
