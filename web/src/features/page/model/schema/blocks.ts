import { mergeAttributes, Node } from "@tiptap/core";
import { CodeBlock } from "@tiptap/extension-code-block";
import { Details, DetailsContent, DetailsSummary } from "@tiptap/extension-details";
import { gridTemplate, readColumnCount, widthsFor, widthsText } from "../column-widths";
import { CALLOUT_TONES, DEFAULT_CALLOUT_EMOJI, type CalloutTone } from "../tables";

/* The page's own block nodes and the configured library blocks they sit beside. */

const TONES: readonly string[] = CALLOUT_TONES.map((entry) => entry.tone);
export const readCalloutTone = (value: unknown): CalloutTone =>
  typeof value === "string" && TONES.includes(value) ? (value as CalloutTone) : "info";

export const Callout = Node.create({
  name: "callout",
  group: "block",
  content: "block+",
  defining: true,

  addAttributes() {
    return {
      tone: { default: "info", parseHTML: (element) => readCalloutTone(element.getAttribute("data-tone")), rendered: false },
      emoji: {
        default: DEFAULT_CALLOUT_EMOJI,
        parseHTML: (element) => element.getAttribute("data-emoji") ?? DEFAULT_CALLOUT_EMOJI,
        rendered: false,
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="callout"]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    return [
      "div",
      mergeAttributes(HTMLAttributes, {
        "data-type": "callout",
        class: "vd-callout",
        "data-tone": readCalloutTone(node.attrs.tone),
        "data-emoji": typeof node.attrs.emoji === "string" ? node.attrs.emoji : DEFAULT_CALLOUT_EMOJI,
      }),
      0,
    ];
  },
});

export const Column = Node.create({
  name: "column",
  content: "block+",
  isolating: true,

  parseHTML() {
    return [{ tag: 'div[data-type="column"]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ["div", mergeAttributes(HTMLAttributes, { "data-type": "column", class: "vd-column" }), 0];
  },
});

/** The list's own count when it holds one to five columns, else its attribute's. */
export const columnCountOf = (node: { childCount: number; attrs: Record<string, unknown> }): number =>
  node.childCount >= 1 && node.childCount <= 5 ? node.childCount : readColumnCount(node.attrs.cols);

export const ColumnList = Node.create({
  name: "columnList",
  group: "block",
  content: "column{1,5}",
  defining: true,

  addAttributes() {
    return {
      cols: {
        default: 2,
        parseHTML: (element) => {
          const count = element.querySelectorAll(':scope > div[data-type="column"]').length;
          return count >= 1 && count <= 5 ? count : readColumnCount(element.getAttribute("data-cols"));
        },
        rendered: false,
      },
      widths: {
        default: null,
        parseHTML: (element) => {
          const widths = widthsFor(
            element.getAttribute("data-widths"),
            element.querySelectorAll(':scope > div[data-type="column"]').length,
          );
          return widths === null ? null : widthsText(widths);
        },
        rendered: false,
      },
    };
  },

  parseHTML() {
    return [{ tag: 'div[data-type="columnList"]' }];
  },

  renderHTML({ node, HTMLAttributes }) {
    const count = columnCountOf(node);
    const widths = widthsFor(node.attrs.widths, node.childCount);
    const style = widths === null ? `--vd-cols: ${count}` : `--vd-cols: ${count}; grid-template-columns: ${gridTemplate(widths)}`;
    return [
      "div",
      mergeAttributes(HTMLAttributes, {
        "data-type": "columnList",
        class: "vd-columns",
        "data-cols": String(count),
        ...(widths === null ? {} : { "data-widths": widthsText(widths) }),
        style,
      }),
      0,
    ];
  },
});

export const TABLE_OF_CONTENTS_TEXT = "Sumário";

export const TableOfContents = Node.create({
  name: "tableOfContents",
  group: "block",
  atom: true,
  selectable: true,
  draggable: true,

  parseHTML() {
    return [{ tag: 'nav[data-type="tableOfContents"]' }];
  },

  renderHTML({ HTMLAttributes }) {
    return ["nav", mergeAttributes(HTMLAttributes, { "data-type": "tableOfContents", class: "vd-toc" }), TABLE_OF_CONTENTS_TEXT];
  },
});

const LANGUAGE = /^[A-Za-z0-9_+#.-]{1,40}$/;

/** A language id fit for a class name; anything else is none. */
export const readLanguage = (value: unknown): string | null => (typeof value === "string" && LANGUAGE.test(value) ? value : null);

export const PageCodeBlock = CodeBlock.extend({
  addAttributes() {
    return {
      language: {
        default: null,
        parseHTML: (element: HTMLElement) => {
          const code = element.firstElementChild?.tagName === "CODE" ? element.firstElementChild : element;
          const found = [...code.classList].find((name) => name.startsWith("language-"));
          return readLanguage(found?.slice("language-".length));
        },
        rendered: false,
      },
    };
  },

  renderHTML({ node, HTMLAttributes }) {
    const language = readLanguage(node.attrs.language);
    return ["pre", mergeAttributes(HTMLAttributes), ["code", language === null ? {} : { class: `language-${language}` }, 0]];
  },
}).configure({
  languageClassPrefix: "language-",
  exitOnTripleEnter: true,
  exitOnArrowDown: true,
  exitOnArrowUp: true,
  enableTabIndentation: false,
  tabSize: 4,
});

export const PageDetails = Details.configure({ persist: true, HTMLAttributes: {} });
export { DetailsContent as PageDetailsContent, DetailsSummary as PageDetailsSummary };
