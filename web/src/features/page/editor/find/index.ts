import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { changedSpan, forEachInSpan } from "../../model";
import { findMatches, type FindMatch, type FindQuery } from "./matches";

export { findMatches, type FindMatch, type FindQuery } from "./matches";

/*
 * Decorates the find panel's matches with `vd-find-match`. On a change only the touched blocks are searched
 * again; the other matches are moved along.
 */

interface FindState {
  query: FindQuery | null;
  matches: readonly FindMatch[];
  decorations: DecorationSet;
}

export const findKey = new PluginKey<FindState>("vindraFindHighlight");
const MATCH_CLASS = "vd-find-match";
const EMPTY: FindState = { query: null, matches: [], decorations: DecorationSet.empty };

const decorate = (match: FindMatch) => Decoration.inline(match.from, match.to, { class: MATCH_CLASS });

function searchAll(doc: PMNode, query: FindQuery): FindState {
  const matches = findMatches(doc, 0, query);
  return { query, matches, decorations: DecorationSet.create(doc, matches.map(decorate)) };
}

export const VindraFindHighlight = Extension.create({
  name: "vindraFindHighlight",

  addProseMirrorPlugins() {
    return [
      new Plugin<FindState>({
        key: findKey,
        state: {
          init: () => EMPTY,
          apply(tr, value, oldState, newState) {
            const asked = tr.getMeta(findKey) as FindQuery | null | undefined;
            if (asked !== undefined) return asked === null || asked.text === "" ? EMPTY : searchAll(newState.doc, asked);
            if (!tr.docChanged || value.query === null) return value;
            const span = changedSpan([tr], oldState.doc, newState.doc);
            if (span === null) return value;
            const kept: FindMatch[] = [];
            for (const match of value.matches) {
              const from = tr.mapping.map(match.from, 1);
              const to = tr.mapping.map(match.to, -1);
              if (to - from === match.to - match.from && (to <= span.from || from >= span.to)) kept.push({ from, to });
            }
            const fresh: FindMatch[] = [];
            forEachInSpan(newState.doc, span.start, span.newEnd, span.from, (block, pos) => {
              if (block.isText) return;
              findMatches(block, pos + 1, value.query!, fresh);
            });
            const matches = [...kept.filter((m) => m.to <= span.from), ...fresh, ...kept.filter((m) => m.from >= span.to)];
            const mapped = value.decorations.map(tr.mapping, newState.doc);
            const decorations = mapped.remove(mapped.find(span.from, span.to)).add(newState.doc, fresh.map(decorate));
            return { query: value.query, matches, decorations };
          },
        },
        props: {
          decorations: (state) => findKey.getState(state)?.decorations,
        },
      }),
    ];
  },
});

export const readFind = (state: EditorState): FindState => findKey.getState(state) ?? EMPTY;
