import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import { changedSpan } from "../../model";

/*
 * What the page shows about its whole text (word and character counts, the headings for the outline and the
 * table of contents), kept per top-level block so that a change recounts only the blocks it touched.
 */

export interface HeadingEntry {
  level: 1 | 2 | 3;
  text: string;
}

interface BlockFigures {
  words: number;
  characters: number;
  /** Text blocks inside: the page's text joins them with line breaks. */
  textblocks: number;
  headings: readonly HeadingEntry[];
}

export interface PageIndexState {
  blocks: readonly BlockFigures[];
  words: number;
  /** Without the line breaks between text blocks; `characterCount` adds them. */
  characters: number;
  textblocks: number;
  /** Replaced only when a heading changed, so its readers can compare by identity. */
  headings: readonly HeadingEntry[];
}

export const pageIndexKey = new PluginKey<PageIndexState>("vindraPageIndex");

const NO_HEADINGS: readonly HeadingEntry[] = [];
const leafText = (node: PMNode) => (node.type.name === "hardBreak" ? "\n" : "");

const headingLevel = (value: unknown): 1 | 2 | 3 => (value === 1 || value === 3 ? value : 2);

/** Whether a UTF-16 code unit is white space as `\s` takes it in a regular expression. */
function isSpace(code: number): boolean {
  if (code <= 32) return code === 32 || (code >= 9 && code <= 13);
  if (code < 160) return false;
  return (
    code === 160 ||
    code === 5760 ||
    (code >= 8192 && code <= 8202) ||
    code === 8232 ||
    code === 8233 ||
    code === 8239 ||
    code === 8287 ||
    code === 12288 ||
    code === 65279
  );
}

/**
 * The runs of non-space characters in `text`: what `text.match(/\S+/g)` counts, without making a string of
 * each word (on a long page's first count, most of its time).
 */
export function wordCount(text: string): number {
  let words = 0;
  let inWord = false;
  for (let at = 0; at < text.length; at += 1) {
    const space = isSpace(text.charCodeAt(at));
    if (!space && !inWord) words += 1;
    inWord = !space;
  }
  return words;
}

function figuresOf(block: PMNode): BlockFigures {
  let words = 0;
  let characters = 0;
  let textblocks = 0;
  let headings: HeadingEntry[] | null = null;
  const visit = (node: PMNode) => {
    if (!node.isTextblock) return true;
    const text = node.textBetween(0, node.content.size, undefined, leafText);
    textblocks += 1;
    characters += text.length;
    words += wordCount(text);
    if (node.type.name === "heading") {
      const title = text.replace(/\s+/g, " ").trim();
      if (title !== "") (headings ??= []).push({ level: headingLevel(node.attrs.level), text: title });
    }
    return false;
  };
  if (visit(block)) block.descendants(visit);
  return { words, characters, textblocks, headings: headings ?? NO_HEADINGS };
}

function indexOf(doc: PMNode): PageIndexState {
  const blocks: BlockFigures[] = [];
  doc.forEach((child) => blocks.push(figuresOf(child)));
  return summed(blocks, null);
}

function summed(blocks: readonly BlockFigures[], previous: PageIndexState | null): PageIndexState {
  let words = 0;
  let characters = 0;
  let textblocks = 0;
  for (const block of blocks) {
    words += block.words;
    characters += block.characters;
    textblocks += block.textblocks;
  }
  return { blocks, words, characters, textblocks, headings: previous?.headings ?? blocks.flatMap((block) => block.headings) };
}

/** Characters of the page's text, the line breaks between text blocks included. */
export const characterCount = (state: PageIndexState): number => state.characters + Math.max(0, state.textblocks - 1);

export const PageIndex = Extension.create({
  name: "vindraPageIndex",

  addProseMirrorPlugins() {
    return [
      new Plugin<PageIndexState>({
        key: pageIndexKey,
        state: {
          init: (_, state) => indexOf(state.doc),
          apply(tr, value, oldState, newState) {
            if (!tr.docChanged) return value;
            const span = changedSpan([tr], oldState.doc, newState.doc);
            if (span === null) return value;
            const removed = value.blocks.slice(span.start, span.oldEnd);
            const added: BlockFigures[] = [];
            for (let index = span.start; index < span.newEnd; index += 1) added.push(figuresOf(newState.doc.child(index)));
            const blocks = [...value.blocks.slice(0, span.start), ...added, ...value.blocks.slice(span.oldEnd)];
            let { words, characters, textblocks } = value;
            for (const block of removed) {
              words -= block.words;
              characters -= block.characters;
              textblocks -= block.textblocks;
            }
            for (const block of added) {
              words += block.words;
              characters += block.characters;
              textblocks += block.textblocks;
            }
            const headingsChanged =
              removed.some((block) => block.headings.length > 0) || added.some((block) => block.headings.length > 0);
            const headings = headingsChanged ? blocks.flatMap((block) => block.headings) : value.headings;
            return { blocks, words, characters, textblocks, headings };
          },
        },
      }),
    ];
  },
});

export const readPageIndex = (state: EditorState): PageIndexState | undefined => pageIndexKey.getState(state);

/** Where each heading of the page starts, in order: walked only when someone needs to go to one. */
export function headingPositions(doc: PMNode): number[] {
  const positions: number[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "heading") {
      if (node.textContent.trim() !== "") positions.push(pos);
      return false;
    }
    return !node.isTextblock;
  });
  return positions;
}
