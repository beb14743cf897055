import { NodeViewWrapper, ReactNodeViewRenderer, type ReactNodeViewProps } from "@tiptap/react";
import { Suspense, useCallback, useMemo } from "react";
import { CollectionView } from "../../model";
import { cn, useTranslate } from "../../outside";
import { useEmbedHost } from "../board-embed/host";
import { UI_EVENT } from "../meta";
import type { CollectionViewAttributes } from "./embedded-collection";

/* The collection view block: a collection's view living inside the page, its body handed in by the host. */

const textOrNull = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

function CollectionViewNodeView({ node, editor, getPos, selected }: ReactNodeViewProps) {
  const tr = useTranslate();
  const host = useEmbedHost();
  const collectionId = textOrNull(node.attrs.collectionId);
  const viewId = textOrNull(node.attrs.viewId);
  const title = typeof node.attrs.title === "string" ? node.attrs.title : "";
  const attributes = useMemo<CollectionViewAttributes>(() => ({ collectionId, viewId, title }), [collectionId, viewId, title]);

  // Choosing a view is the user's change of the page, kept with the block.
  const chooseView = useCallback(
    (id: string) => {
      const pos = getPos();
      if (typeof pos !== "number" || !editor.isEditable) return;
      editor.view.dispatch(editor.state.tr.setNodeAttribute(pos, "viewId", id).setMeta(UI_EVENT, "collection-view"));
    },
    [editor, getPos],
  );

  const Block = host.collectionEmbed?.Block;
  const loading = (
    <div className="rounded-lg border bg-background p-3 text-sm text-muted-foreground">
      <div className="font-semibold text-foreground">{title || tr("Coleção")}</div>
      {tr("Abrindo visão…")}
    </div>
  );
  return (
    <NodeViewWrapper className={cn("vd-collection-view", selected && "is-selected")} contentEditable={false}>
      {Block === undefined ? (
        loading
      ) : (
        <Suspense fallback={loading}>
          <Block
            attributes={attributes}
            workspaceId={host.workspaceId}
            documents={host.documents}
            readOnly={host.readOnly}
            openDocument={host.openDocument}
            onChooseView={chooseView}
          />
        </Suspense>
      )}
    </NodeViewWrapper>
  );
}

/** The collection view with its body; every event inside stays with the block. */
export const CollectionViewWithView = CollectionView.extend({
  addNodeView() {
    return ReactNodeViewRenderer(CollectionViewNodeView, {
      className: "vd-collection-view-block",
      attrs: { "data-type": "collectionView" },
      stopEvent: () => true,
    });
  },
});
