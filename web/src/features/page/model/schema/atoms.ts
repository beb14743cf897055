import { mergeAttributes, Node } from "@tiptap/core";
import { normalizeMindMap, parseMindMap, serializeMindMap } from "@vindra/board/mind-map";
import { normaliseFlow, parseFlow, serialiseFlow } from "../flow";
import { normaliseTimeline, parseTimeline, serialiseTimeline } from "../timeline";

/*
 * The structured blocks: atoms whose record travels as the normalised JSON text of a data attribute. A
 * missing or unreadable attribute reads as the record's default. Their node views come with the editor.
 */

interface RecordCodec {
  parse: (text: string | null) => unknown;
  serialise: (value: unknown) => string;
}

function dataAtom(name: string, attribute: string, className: string, label: string, codec: RecordCodec) {
  return Node.create({
    name,
    group: "block",
    atom: true,
    selectable: true,
    draggable: true,

    addAttributes() {
      return {
        data: { default: null, parseHTML: (element) => codec.parse(element.getAttribute(attribute)), rendered: false },
      };
    },

    parseHTML() {
      return [{ tag: `div[data-type="${name}"]` }];
    },

    renderHTML({ node, HTMLAttributes }) {
      const data =
        node.attrs.data === null || node.attrs.data === undefined ? {} : { [attribute]: codec.serialise(node.attrs.data) };
      return ["div", mergeAttributes(HTMLAttributes, { "data-type": name, class: className, "aria-label": label }, data)];
    },
  });
}

export const MindMap = dataAtom("mindMap", "data-mindmap", "vd-mindmap-block", "Mapa mental", {
  parse: (text) => parseMindMap(text ?? ""),
  serialise: serializeMindMap,
});

export const Timeline = dataAtom("timeline", "data-timeline", "vd-timeline", "Linha do tempo", {
  parse: parseTimeline,
  serialise: serialiseTimeline,
});

export const FlowDiagram = dataAtom("flowDiagram", "data-flow", "vd-flow", "Diagrama de fluxo", {
  parse: parseFlow,
  serialise: serialiseFlow,
});

export { normalizeMindMap as normaliseMindMap, normaliseFlow, normaliseTimeline };

export const BOARD_EMBED_HEIGHT = { min: 260, max: 720, default: 420 } as const;

/** A number rounded and clamped to 260–720; anything else 420. */
export function readEmbedHeight(value: unknown): number {
  const number =
    typeof value === "number" ? value : typeof value === "string" && value.trim() !== "" ? Number(value) : Number.NaN;
  if (!Number.isFinite(number)) return BOARD_EMBED_HEIGHT.default;
  return Math.min(BOARD_EMBED_HEIGHT.max, Math.max(BOARD_EMBED_HEIGHT.min, Math.round(number)));
}

export const readEmbedMode = (value: unknown): "view" | "edit" => (value === "view" ? "view" : "edit");

const textOrNull = (value: unknown): string | null => (typeof value === "string" && value !== "" ? value : null);

export const BoardEmbed = Node.create({
  name: "boardEmbed",
  group: "block",
  atom: true,
  selectable: true,
  draggable: true,

  addAttributes() {
    return {
      boardId: { default: null, parseHTML: (element) => textOrNull(element.getAttribute("data-board-id")), rendered: false },
      boardTitle: { default: "", parseHTML: (element) => element.getAttribute("data-board-title") ?? "", rendered: false },
      frameId: { default: null, parseHTML: (element) => textOrNull(element.getAttribute("data-frame-id")), rendered: false },
      height: {
        default: BOARD_EMBED_HEIGHT.default,
        parseHTML: (element) => readEmbedHeight(element.getAttribute("data-height")),
        rendered: false,
      },
      mode: { default: "edit", parseHTML: (element) => readEmbedMode(element.getAttribute("data-mode")), rendered: false },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="boardEmbed"]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const { boardId, boardTitle, frameId } = node.attrs;
    return [
      "div",
      mergeAttributes(HTMLAttributes, {
        "data-type": "boardEmbed",
        class: "vd-board-embed-block",
        "aria-label": "Quadro incorporado",
        ...(textOrNull(boardId) === null ? {} : { "data-board-id": boardId }),
        "data-board-title": typeof boardTitle === "string" ? boardTitle : "",
        ...(textOrNull(frameId) === null ? {} : { "data-frame-id": frameId }),
        "data-height": String(readEmbedHeight(node.attrs.height)),
        "data-mode": readEmbedMode(node.attrs.mode),
      }),
    ];
  },
});

export const DocumentReference = Node.create({
  name: "documentReference",
  group: "block",
  atom: true,
  selectable: true,
  draggable: true,

  addAttributes() {
    return {
      targetId: { default: null, parseHTML: (element) => textOrNull(element.getAttribute("data-target-id")), rendered: false },
    };
  },

  parseHTML() {
    return [{ tag: "div[data-vindra-reference]" }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const targetId = textOrNull(node.attrs.targetId);
    return [
      "div",
      mergeAttributes(HTMLAttributes, {
        "data-vindra-reference": "",
        class: "doc-reference",
        ...(targetId === null ? {} : { "data-target-id": targetId }),
      }),
    ];
  },
});

export const CollectionView = Node.create({
  name: "collectionView",
  group: "block",
  atom: true,
  selectable: true,
  draggable: true,

  addAttributes() {
    return {
      collectionId: {
        default: null,
        parseHTML: (element) => textOrNull(element.getAttribute("data-collection-id")),
        rendered: false,
      },
      viewId: { default: null, parseHTML: (element) => textOrNull(element.getAttribute("data-view-id")), rendered: false },
      title: { default: "", parseHTML: (element) => element.getAttribute("data-title") ?? "", rendered: false },
    };
  },

  parseHTML() {
    return [{ tag: "div[data-vindra-collection]" }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const { collectionId, viewId, title } = node.attrs;
    return [
      "div",
      mergeAttributes(HTMLAttributes, {
        "data-vindra-collection": "",
        class: "collection-embed",
        ...(textOrNull(collectionId) === null ? {} : { "data-collection-id": collectionId }),
        ...(textOrNull(viewId) === null ? {} : { "data-view-id": viewId }),
        "data-title": typeof title === "string" ? title : "",
      }),
    ];
  },
});
