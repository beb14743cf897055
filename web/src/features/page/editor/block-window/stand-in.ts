import { DOMSerializer, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import type { Decoration, EditorView, NodeView, NodeViewConstructor } from "@tiptap/pm/view";
import { blockStartingAt } from "./rules";

/*
 * Every block type that may stand at the top of a page gets a node view that draws a top-level block either
 * as itself (the view the block has anyway, or its plain HTML form) or, when it is far from the view, as an
 * empty stand-in. Stand-ins take no room; the first of each run of them is given the run's height (see the
 * window's follower), so the browser lays out a few boxes however long the page is. Blocks inside other
 * blocks are drawn as they always are.
 */

/** The spec of the decoration that marks a top-level block to draw. */
export const DRAWN_SPEC = { vindraDrawn: true } as const;

const isDrawn = (decorations: readonly Decoration[]): boolean =>
  decorations.some((decoration) => (decoration.spec as { vindraDrawn?: boolean }).vindraDrawn === true);

export const STAND_IN_CLASS = "vd-stand-in";

/** An empty element in the place of a block far from the view. */
class StandIn implements NodeView {
  readonly dom: HTMLElement;

  constructor() {
    this.dom = document.createElement("div");
    this.dom.className = STAND_IN_CLASS;
    this.dom.setAttribute("aria-hidden", "true");
    // Not editable, so WebKit's editing steps over it as one piece: an editable empty element, laid out or
    // not, is somewhere a caret might go, and WebKit looked through thousands of them at each key (seconds
    // per key on a page of 5,000 blocks).
    this.dom.contentEditable = "false";
  }

  update(_node: PMNode, decorations: readonly Decoration[]): boolean {
    return !isDrawn(decorations);
  }

  ignoreMutation(): boolean {
    return true;
  }
}

/** The block as the editor draws it without a view of its own. */
function plainView(node: PMNode): NodeView {
  const toDOM = node.type.spec.toDOM;
  if (!toDOM) throw new RangeError(`${node.type.name} has no HTML form`);
  return DOMSerializer.renderSpec(document, toDOM(node));
}

/** A drawn top-level block's view, which gives way (is built again) when the block stops being drawn. */
function drawnView(given: NodeView | null, node: PMNode): NodeView {
  const view = given ?? plainView(node);
  const own = view.update?.bind(view);
  let current = node;
  view.update = (next, decorations, inner) => {
    if (!isDrawn(decorations)) return false;
    if (own) return own(next, decorations, inner);
    // What the editor does for a block without a view of its own.
    if ((!view.contentDOM && !next.isLeaf) || !next.sameMarkup(current)) return false;
    current = next;
    return true;
  };
  return view;
}

/**
 * The node view another plugin gives for `type` (tables give theirs through a plugin), for blocks the window
 * draws; `windowed` is the window's own.
 */
function pluginNodeView(view: EditorView, type: string, windowed: object): NodeViewConstructor | undefined {
  for (const plugin of view.state.plugins) {
    const views = plugin.props.nodeViews as Record<string, NodeViewConstructor> | undefined;
    if (views !== windowed && views?.[type]) return views[type];
  }
  return undefined;
}

/**
 * The editor's node views with every top-level block type drawn through the window: the view its extension
 * gives, or else the first a plugin gives, as the editor itself picks them.
 */
export function windowedNodeViews(
  given: Record<string, NodeViewConstructor>,
  schema: Schema,
): Record<string, NodeViewConstructor> {
  const views: Record<string, NodeViewConstructor> = { ...given };
  for (const type of Object.values(schema.nodes)) {
    if (schema.topNodeType.contentMatch.matchType(type) === null) continue;
    const own = given[type.name];
    views[type.name] = (node, editorView, getPos, decorations, inner) => {
      const original = () =>
        (own ?? pluginNodeView(editorView, type.name, views))?.(node, editorView, getPos, decorations, inner) ?? null;
      if (isDrawn(decorations)) return drawnView(original(), node);
      const pos = getPos();
      if (pos !== undefined && blockStartingAt(editorView.state.doc, pos) >= 0) return new StandIn();
      // A block inside another one: drawn with its parent, as ever (no view: the editor's own drawing).
      return original() as NodeView;
    };
  }
  return views;
}
