import { Extension } from "@tiptap/core";
import { PluginKey } from "@tiptap/pm/state";
import { Suggestion } from "@tiptap/suggestion";
import { formatMention, type WorkspaceMember } from "../../outside";
import { UI_EVENT } from "../meta";
import { ExternalStore } from "../store";
import { storeRenderer, type SuggestionPopupState } from "../suggestion-popup";
import { fold } from "../slash/catalogue";

/** What the mention picker shows while a mention is being typed. */
export type MentionPickerState = SuggestionPopupState<WorkspaceMember>;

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

/**
 * Offers the people of a member list that arrived while the picker was open: the suggestion asks for its
 * candidates only as the query changes, so a picker opened before the list loaded would say "no results"
 * until the next key.
 */
export function offerLoadedMembers(store: ExternalStore<MentionPickerState | null>, members: readonly WorkspaceMember[]): void {
  const state = store.get();
  if (state !== null) store.set({ ...state, items: mentionCandidates(members, state.query), index: 0 });
}

/** "@" at the start of a text or after a blank offers the workspace's people; choosing one writes its token. */
export const VindraMention = Extension.create<MentionOptions>({
  name: "vindraMention",

  addOptions() {
    return { members: () => [], store: new ExternalStore<MentionPickerState | null>(null) };
  },

  addProseMirrorPlugins() {
    const { store, members } = this.options;
    return [
      Suggestion<WorkspaceMember>({
        editor: this.editor,
        pluginKey: mentionKey,
        char: "@",
        allowSpaces: false,
        items: ({ query }) => mentionCandidates(members(), query),
        command: ({ editor, range, props }) =>
          editor
            .chain()
            .focus()
            .setMeta(UI_EVENT, "mention")
            .insertContentAt(range, `${formatMention(props.displayName, props.userId)} `)
            .run(),
        render: storeRenderer(store, (event) => event.key === "Enter" || event.key === "Tab"),
      }),
    ];
  },
});
