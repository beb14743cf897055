import { Extension, type Range } from "@tiptap/core";
import { PluginKey } from "@tiptap/pm/state";
import { Suggestion } from "@tiptap/suggestion";
import { formatMention, type WorkspaceMember } from "../../outside";
import { UI_EVENT } from "../meta";
import { ExternalStore } from "../store";
import { fold } from "../slash/catalogue";

/** What the mention picker shows while a mention is being typed. */
export interface MentionPickerState {
  query: string;
  items: readonly WorkspaceMember[];
  index: number;
  rect: DOMRect | null;
  insert: (member: WorkspaceMember) => void;
}

export interface MentionOptions {
  /** The current member list; empty while it is not loaded. */
  members: () => readonly WorkspaceMember[];
  store: ExternalStore<MentionPickerState | null>;
}

export const MENTION_PICKER_SIZE = 6;
export const mentionKey = new PluginKey("vindraMention");

/** Active members whose folded name contains the folded query, the first six in list order. */
export function mentionCandidates(members: readonly WorkspaceMember[], query: string): WorkspaceMember[] {
  const needle = fold(query.trim());
  return members
    .filter((member) => member.status === undefined || member.status === "active")
    .filter((member) => needle === "" || fold(member.displayName).includes(needle))
    .slice(0, MENTION_PICKER_SIZE);
}

/** "@" at the start of a text or after a blank offers the workspace's people; choosing one writes its token. */
export const VindraMention = Extension.create<MentionOptions>({
  name: "vindraMention",

  addOptions() {
    return { members: () => [], store: new ExternalStore<MentionPickerState | null>(null) };
  },

  addProseMirrorPlugins() {
    const { store, members } = this.options;
    let latest: { command: (member: WorkspaceMember) => void; rect: (() => DOMRect | null) | null | undefined } | null = null;
    const publish = (query: string, items: WorkspaceMember[]) => {
      const current = latest;
      store.set(current === null ? null : { query, items, index: 0, rect: current.rect?.() ?? null, insert: (member) => current.command(member) });
    };
    const insert = (range: Range, member: WorkspaceMember) =>
      this.editor.chain().focus().setMeta(UI_EVENT, "mention").insertContentAt(range, `${formatMention(member.displayName, member.userId)} `).run();

    return [
      Suggestion<WorkspaceMember>({
        editor: this.editor,
        pluginKey: mentionKey,
        char: "@",
        allowSpaces: false,
        items: ({ query }) => mentionCandidates(members(), query),
        command: ({ range, props }) => insert(range, props),
        render: () => ({
          onStart: (props) => {
            latest = { command: props.command, rect: props.clientRect };
            publish(props.query, props.items);
          },
          onUpdate: (props) => {
            latest = { command: props.command, rect: props.clientRect };
            publish(props.query, props.items);
          },
          onKeyDown: ({ event }) => {
            const state = store.get();
            if (state === null || event.isComposing) return false;
            if (event.key === "Escape") {
              store.set(null);
              return true;
            }
            const count = state.items.length;
            if ((event.key === "ArrowDown" || event.key === "ArrowUp") && count > 0) {
              store.set({ ...state, index: (state.index + (event.key === "ArrowDown" ? 1 : count - 1)) % count });
              return true;
            }
            if ((event.key === "Enter" || event.key === "Tab") && state.items[state.index]) {
              state.insert(state.items[state.index]!);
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
