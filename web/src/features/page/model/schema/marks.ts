import { mergeAttributes } from "@tiptap/core";
import { Highlight } from "@tiptap/extension-highlight";
import { Link } from "@tiptap/extension-link";
import { Color, FontFamily, FontSize } from "@tiptap/extension-text-style";
import { TextAlign } from "@tiptap/extension-text-align";
import { safeColor, safeFontFamily, safeFontSize, safeLinkHref, safeTextAlign, styleDeclaration } from "../safe";

/* Marks and mark attributes whose values reach a style or an address: checked when read and when drawn. */

export const LINK_REL = "noopener noreferrer nofollow";

/** A link whose address is not http, https, mailto or tel is drawn as plain text. */
export const SafeLink = Link.extend({
  renderHTML({ HTMLAttributes }) {
    const href = safeLinkHref(HTMLAttributes.href);
    if (href === null) return ["span", {}, 0];
    return ["a", mergeAttributes(this.options.HTMLAttributes, HTMLAttributes, { href, target: "_blank", rel: LINK_REL }), 0];
  },
}).configure({
  openOnClick: false,
  autolink: true,
  linkOnPaste: true,
  defaultProtocol: "https",
  protocols: [],
  HTMLAttributes: { rel: LINK_REL, target: "_blank" },
  isAllowedUri: (url) => safeLinkHref(url) !== null,
  shouldAutoLink: (url) => safeLinkHref(/^[a-z][a-z0-9+.-]*:/i.test(url) ? url : `https://${url}`) !== null,
});

export const SafeHighlight = Highlight.extend({
  addAttributes() {
    return {
      color: {
        default: null,
        parseHTML: (element: HTMLElement) =>
          safeColor(element.getAttribute("data-color") ?? styleDeclaration(element, "background-color")),
        renderHTML: (attributes: Record<string, unknown>) => {
          const color = safeColor(attributes.color);
          return color === null ? {} : { "data-color": color, style: `background-color: ${color}; color: inherit` };
        },
      },
    };
  },
}).configure({ multicolor: true });

function styleAttribute(property: string, check: (value: unknown) => string | null) {
  return {
    default: null,
    parseHTML: (element: HTMLElement) => check(styleDeclaration(element, property)),
    renderHTML: (attributes: Record<string, unknown>, name: string) => {
      const value = check(attributes[name]);
      return value === null ? {} : { style: `${property}: ${value}` };
    },
  };
}

/* Each adds one attribute to `textStyle`; the extension keeps its commands and only its attribute changes. */

export const SafeColor = Color.extend({
  addGlobalAttributes() {
    const rule = styleAttribute("color", safeColor);
    return [
      {
        types: this.options.types,
        attributes: { color: { ...rule, renderHTML: (a: Record<string, unknown>) => rule.renderHTML(a, "color") } },
      },
    ];
  },
});

export const SafeFontFamily = FontFamily.extend({
  addGlobalAttributes() {
    const rule = styleAttribute("font-family", safeFontFamily);
    return [
      {
        types: this.options.types,
        attributes: { fontFamily: { ...rule, renderHTML: (a: Record<string, unknown>) => rule.renderHTML(a, "fontFamily") } },
      },
    ];
  },
});

export const SafeFontSize = FontSize.extend({
  addGlobalAttributes() {
    const rule = styleAttribute("font-size", safeFontSize);
    return [
      {
        types: this.options.types,
        attributes: { fontSize: { ...rule, renderHTML: (a: Record<string, unknown>) => rule.renderHTML(a, "fontSize") } },
      },
    ];
  },
});

export const SafeTextAlign = TextAlign.extend({
  addGlobalAttributes() {
    return [
      {
        types: this.options.types,
        attributes: {
          textAlign: {
            default: null,
            parseHTML: (element: HTMLElement) => safeTextAlign(styleDeclaration(element, "text-align")),
            renderHTML: (attributes: Record<string, unknown>) => {
              const align = safeTextAlign(attributes.textAlign);
              return align === null ? {} : { style: `text-align: ${align}` };
            },
          },
        },
      },
    ];
  },
}).configure({ types: ["heading", "paragraph"], alignments: ["left", "center", "right", "justify"], defaultAlignment: null });
