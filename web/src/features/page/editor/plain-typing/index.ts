import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";

/**
 * A printable character typed at a caret goes in as a transaction instead of through the browser's own
 * editing. The browser's typing command lays out the whole editable area around the change, which on a
 * long page costs far more than the frame; the transaction touches only the text node it changes.
 * Composition (dead keys, input methods) sends no keypress and keeps the browser's path.
 */
export const PlainTyping = Extension.create({
  name: "plainTyping",
  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("plainTyping"),
        props: {
          handleKeyPress(view, event) {
            if (view.composing || event.isComposing || event.ctrlKey || event.metaKey || event.altKey) return false;
            if (event.charCode < 32 || [...event.key].length !== 1) return false;
            const { selection } = view.state;
            if (!(selection instanceof TextSelection) || !selection.empty || !selection.$from.parent.inlineContent) return false;
            const text = event.key;
            const { from, to } = selection;
            const insert = () => view.state.tr.insertText(text, from, to);
            // Input rules and other text handlers see the character as they would after the browser typed it.
            if (!view.someProp("handleTextInput", (handler) => handler(view, from, to, text, insert))) {
              view.dispatch(insert().scrollIntoView());
            }
            return true;
          },
        },
      }),
    ];
  },
});
