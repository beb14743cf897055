import { readFileSync } from "node:fs";
import type { IndexHtmlTransformContext, Plugin } from "vite";

export const STARTUP_MARKER = "<!-- vindra:startup-script -->";
const STYLE_MARKER = "<!-- vindra:inline-style -->";
const STYLE_PATTERN = /<style>([\s\S]*?)<\/style>/;

/** The exact text placed between the inline script's tags; the native build hashes it for the pages' policy. */
export function readStartupScript(file: string): string {
  return readFileSync(file, "utf8").trimEnd();
}

/**
 * Puts the start-up script inline where each page carries the marker, and keeps the page's own inline
 * style byte for byte. Both are set aside before Vite's HTML pipeline and put back after it, so neither the
 * CSS minifier nor any script transform rewrites them; the same script text goes into every page, so the
 * three pages share one script hash.
 */
export function inlineStartupScript(file: string): Plugin[] {
  const styles = new Map<string, string>();
  const key = (context: IndexHtmlTransformContext) => context.filename;
  return [
    {
      name: "vindra-inline-head:set-aside",
      transformIndexHtml: {
        order: "pre",
        handler(html, context) {
          if (!html.includes(STARTUP_MARKER)) {
            throw new Error(`${context.filename} lacks the start-up script marker`);
          }
          const style = STYLE_PATTERN.exec(html);
          if (!style) throw new Error(`${context.filename} lacks its inline style`);
          styles.set(key(context), style[1] ?? "");
          return html.replace(STYLE_PATTERN, STYLE_MARKER);
        },
      },
    },
    {
      name: "vindra-inline-head:put-back",
      transformIndexHtml: {
        order: "post",
        handler(html, context) {
          const style = styles.get(key(context)) ?? "";
          return html
            .replace(STYLE_MARKER, () => `<style>${style}</style>`)
            .replace(STARTUP_MARKER, () => `<script>${readStartupScript(file)}</script>`);
        },
      },
    },
  ];
}
