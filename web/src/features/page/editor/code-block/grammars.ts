import { createLowlight } from "lowlight";
import bash from "highlight.js/lib/languages/bash";
import csharp from "highlight.js/lib/languages/csharp";
import css from "highlight.js/lib/languages/css";
import dockerfile from "highlight.js/lib/languages/dockerfile";
import go from "highlight.js/lib/languages/go";
import graphql from "highlight.js/lib/languages/graphql";
import java from "highlight.js/lib/languages/java";
import javascript from "highlight.js/lib/languages/javascript";
import json from "highlight.js/lib/languages/json";
import markdown from "highlight.js/lib/languages/markdown";
import php from "highlight.js/lib/languages/php";
import python from "highlight.js/lib/languages/python";
import rust from "highlight.js/lib/languages/rust";
import sql from "highlight.js/lib/languages/sql";
import typescript from "highlight.js/lib/languages/typescript";
import xml from "highlight.js/lib/languages/xml";
import yaml from "highlight.js/lib/languages/yaml";

/*
 * The code block's grammars and the highlighting run over them: loaded with the first code block an editor
 * shows, not with every page.
 */

/** The grammars of the code block; jsx, tsx and html reach theirs through the grammars' aliases. */
const lowlight = createLowlight({
  bash,
  csharp,
  css,
  dockerfile,
  go,
  graphql,
  java,
  javascript,
  json,
  markdown,
  php,
  python,
  rust,
  sql,
  typescript,
  xml,
  yaml,
});

interface HastText {
  type: "text";
  value: string;
}
interface HastElement {
  type: "element";
  properties?: { className?: unknown };
  children: HastNode[];
}
type HastNode = HastText | HastElement | { type: string; children?: HastNode[] };

export interface HighlightRun {
  length: number;
  className: string;
}

/** The code's runs with their classes; an empty or unknown language is detected. */
export function highlightRuns(code: string, language: string | null): HighlightRun[] {
  const tree =
    language !== null && lowlight.registered(language) ? lowlight.highlight(language, code) : lowlight.highlightAuto(code);
  const runs: HighlightRun[] = [];
  const walk = (nodes: readonly HastNode[], classes: string[]) => {
    for (const node of nodes) {
      if (node.type === "text") runs.push({ length: (node as HastText).value.length, className: classes.join(" ") });
      else if ("children" in node && node.children) {
        const own = node.type === "element" ? (node as HastElement).properties?.className : undefined;
        walk(node.children, Array.isArray(own) ? [...classes, ...own.map(String)] : classes);
      }
    }
  };
  walk(tree.children as HastNode[], []);
  return runs;
}
