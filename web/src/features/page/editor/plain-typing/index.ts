import { Extension } from "@tiptap/core";
import { Mark } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection, type EditorState } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { joins, TypedAhead } from "./typed-ahead";

/** The view's state without applying a typed character's transaction that waits for its frame to pass. */
export const peekState = (view: EditorView): EditorState => TypedAhead.peek(view);

// What the view keeps on the text nodes it draws: the text's description, with the node and where it starts.
interface TextDescription {
  node: { isText: boolean; marks: readonly Mark[] };
  nodeDOM: Node;
  posAtStart: number;
}

/**
 * The page's text node at the caret when a character typed there can be written straight into it: the caret
 * sits at `from` in a text node the editor drew, whose marks are the ones the character gets. The editor's
 * transaction then extends that very text, and drawing it finds the page already showing the character.
 */
function caretText(view: EditorView, state: EditorState, from: number): { text: Text; offset: number } | null {
  const selection = view.dom.ownerDocument.getSelection();
  if (!selection?.isCollapsed) return null;
  const { anchorNode, anchorOffset } = selection;
  if (!(anchorNode instanceof Text)) return null;
  const description = (anchorNode as Text & { pmViewDesc?: TextDescription }).pmViewDesc;
  if (!description?.node.isText || description.nodeDOM !== anchorNode) return null;
  if (description.posAtStart + anchorOffset !== from) return null;
  const marks = state.storedMarks ?? state.selection.$from.marks();
  if (!Mark.sameSet(description.node.marks, marks)) return null;
  return { text: anchorNode, offset: anchorOffset };
}

/**
 * A printable character typed at a caret goes in as a transaction instead of through the browser's own
 * editing. The browser's typing command lays out the whole editable area around the change, which on a
 * long page costs far more than the frame; the transaction touches only the text node it changes.
 * Composition (dead keys, input methods) sends no keypress and keeps the browser's path.
 *
 * Where the character extends a text node as it stands, it is written into that node at once and its
 * transaction follows right after the frame that shows it: the editor's own work for a key (its state, the
 * plugins, the shared document) then no longer stands between the key and the frame. Letters and digits
 * typed before that frame join the same transaction, so that work is done once a frame, not once a key.
 */
export const PlainTyping = Extension.create({
  name: "plainTyping",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("plainTyping"),
        view(view) {
          TypedAhead.of(view);
          return {};
        },
        props: {
          handleKeyPress(view, event) {
            if (view.composing || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return false;
            if (event.charCode < 32 || [...event.key].length !== 1) return false;
            const text = event.key;
            const typedAhead = TypedAhead.of(view);
            if (joins(event) && typedAhead.join(text)) return true;
            typedAhead.apply();
            const { state } = view;
            const { selection } = state;
            if (!(selection instanceof TextSelection) || !selection.empty || !selection.$from.parent.inlineContent) return false;
            const { from, to } = selection;
            const insert = () => view.state.tr.insertText(text, from, to);
            // Input rules and other text handlers see the character as they would after the browser typed it.
            if (view.someProp("handleTextInput", (handler) => handler(view, from, to, text, insert))) return true;
            const caret = caretText(view, state, from);
            if (caret === null) view.dispatch(insert().scrollIntoView());
            else typedAhead.hold(insert().scrollIntoView(), caret.text, caret.offset, text);
            return true;
          },
        },
      }),
    ];
  },
});
