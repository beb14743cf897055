import { Extension, type Range } from "@tiptap/core";
import { PluginKey } from "@tiptap/pm/state";
import { Suggestion } from "@tiptap/suggestion";
import { translate } from "../../outside";
import type { PageInsertionFlows } from "../flows";
import { ExternalStore } from "../store";
import { filterCommands, slashCommands, type SlashCommand } from "./catalogue";

export * from "./catalogue";

/** What the slash menu shows while it is open. */
export interface SlashMenuState {
  query: string;
  items: readonly SlashCommand[];
  index: number;
  rect: DOMRect | null;
  choose: (command: SlashCommand) => void;
}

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
    const { store } = this.options;
    const commands = slashCommands(this.options.flows);
    const editor = this.editor;
    let latest: { range: Range; command: (item: SlashCommand) => void; rect: (() => DOMRect | null) | null | undefined } | null = null;

    const publish = (query: string, items: SlashCommand[], index: number) => {
      const current = latest;
      store.set(
        current === null
          ? null
          : { query, items, index, rect: current.rect?.() ?? null, choose: (command) => current.command(command) },
      );
    };

    return [
      Suggestion<SlashCommand>({
        editor,
        pluginKey: slashKey,
        char: "/",
        startOfLine: true,
        allowSpaces: true,
        items: ({ query }) => filterCommands(commands, query, translate),
        command: ({ editor: target, range, props }) => props.run({ editor: target, range }),
        render: () => ({
          onStart: (props) => {
            latest = { range: props.range, command: props.command, rect: props.clientRect };
            publish(props.query, props.items, 0);
          },
          onUpdate: (props) => {
            latest = { range: props.range, command: props.command, rect: props.clientRect };
            publish(props.query, props.items, 0);
          },
          onKeyDown: ({ event }) => {
            const state = store.get();
            if (state === null || event.isComposing) return false;
            if (event.key === "Escape") {
              store.set(null);
              return true;
            }
            const count = state.items.length;
            if (event.key === "ArrowDown" || event.key === "ArrowUp") {
              if (count > 0) store.set({ ...state, index: (state.index + (event.key === "ArrowDown" ? 1 : count - 1)) % count });
              return true;
            }
            if (event.key === "Enter") {
              const chosen = state.items[state.index];
              if (!chosen) return false;
              state.choose(chosen);
              return true;
            }
            return false;
          },
          onExit: () => {
            latest = null;
            store.set(null);
          },
        }),
      }),
    ];
  },
});
