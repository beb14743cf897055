import { Extension } from "@tiptap/core";
import { PluginKey } from "@tiptap/pm/state";
import { Suggestion } from "@tiptap/suggestion";
import { translate } from "../../outside";
import type { PageInsertionFlows } from "../flows";
import { ExternalStore } from "../store";
import { storeRenderer, type SuggestionPopupState } from "../suggestion-popup";
import { filterCommands, slashCommands, type SlashCommand } from "./catalogue";

export * from "./catalogue";

/** What the slash menu shows while it is open. */
export type SlashMenuState = SuggestionPopupState<SlashCommand>;

export interface SlashOptions {
  flows: PageInsertionFlows;
  store: ExternalStore<SlashMenuState | null>;
}

export const slashKey = new PluginKey("vindraSlash");

/** "/" at the start of a line opens the block menu; the query may hold spaces. */
export const VindraSlash = Extension.create<SlashOptions>({
  name: "vindraSlash",

  addOptions() {
    return { flows: {}, store: new ExternalStore<SlashMenuState | null>(null) };
  },

  addProseMirrorPlugins() {
    const commands = slashCommands(this.options.flows);
    return [
      Suggestion<SlashCommand>({
        editor: this.editor,
        pluginKey: slashKey,
        char: "/",
        startOfLine: true,
        allowSpaces: true,
        items: ({ query }) => filterCommands(commands, query, translate),
        command: ({ editor, range, props }) => props.run({ editor, range }),
        render: storeRenderer(this.options.store, (event) => event.key === "Enter"),
      }),
    ];
  },
});
