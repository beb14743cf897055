import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { mindMapMessages } from "@vindra/board/dictionaries";
import type { MindMapData } from "@vindra/board/mind-map";
import { lazy, Suspense, useMemo } from "react";
import { MindMap, normaliseMindMap } from "../../model";
import { cn, useLocale, useTheme } from "../../outside";
import { blockHeight } from "../block-window";
import { NearView } from "../near-view";
import { keepEditorFocus } from "../node-view";
import { useNodeViewActions } from "../node-view-actions";
import { useEditorEditable } from "../use-editor-editable";

/* The mind map block: the board's mind-map view in its page form, fitted to the page's width. */

// The view comes with the board's canvas code: it loads when a page first shows a mind map.
const MindMapView = lazy(() => import("@vindra/board/canvas").then((module) => ({ default: module.MindMapView })));

function MindMapBody(props: ReactNodeViewProps) {
  const { locale } = useLocale();
  const { resolvedTheme } = useTheme();
  const { update, remove } = useNodeViewActions(props);
  const editable = useEditorEditable(props.editor);
  const messages = useMemo(() => mindMapMessages(locale), [locale]);
  const raw: unknown = props.node.attrs.data;
  const data = useMemo(() => normaliseMindMap(raw), [raw]);

  return (
    <Suspense fallback={<div className="h-48 animate-pulse bg-muted/40" aria-label={messages.defaultAriaLabel} />}>
      <MindMapView
        data={data}
        variant="page"
        messages={messages}
        dark={resolvedTheme === "dark"}
        readOnly={!editable}
        onChange={(next: MindMapData) => update({ data: normaliseMindMap(next) })}
        onDelete={editable ? remove : undefined}
      />
    </Suspense>
  );
}

function MindMapBlockView(props: ReactNodeViewProps) {
  return (
    <NodeViewWrapper
      className={cn("vd-mindmap-view relative rounded-lg border bg-background", props.selected && "is-selected")}
      contentEditable={false}
      onMouseDown={keepEditorFocus}
    >
      <NearView height={blockHeight(props.editor, props.node)}>
        <MindMapBody {...props} />
      </NearView>
    </NodeViewWrapper>
  );
}

/** The mind map with its view; everything inside stays with the block. */
export const MindMapWithView = MindMap.extend({
  addNodeView() {
    return ReactNodeViewRenderer(MindMapBlockView, {
      className: "vd-mindmap-node",
      attrs: { "data-type": "mindMap" },
      stopEvent: () => true,
    });
  },
});
