import { createContext, useContext, type CSSProperties, type ReactNode } from "react";

/** The kit's stacking order. */
export const LAYERS = {
  popup: 50,
  themeMenu: 1100,
  feedbackButton: 850,
  sheet: 900,
  dialogOverlay: 1200,
  dialog: 1201,
  contextMenu: 12000,
  contextSubmenu: 12001,
} as const;

const LayerContext = createContext(0);

/** Marks its subtree as living on an overlay level, so popups opened from inside it stack above it. */
export function LayerProvider({ level, children }: { level: number; children: ReactNode }) {
  return <LayerContext.Provider value={level}>{children}</LayerContext.Provider>;
}

/**
 * The stacking style of a popup (select, menu, popover, tooltip). At the top level its class decides; opened
 * from inside a dialog, sheet or context menu it goes one level above that overlay, or a portal would put it
 * underneath. A z-index the caller set in `style` still wins.
 */
export function usePopupLayer(style: CSSProperties | undefined): CSSProperties | undefined {
  const level = useContext(LayerContext);
  if (level === 0 || style?.zIndex !== undefined) return style;
  return { ...style, zIndex: level + 1 };
}
