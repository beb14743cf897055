// @vitest-environment happy-dom
import { Editor } from "@tiptap/core";
import { afterEach, expect, it } from "vitest";
import type { WorkspaceMember } from "../../outside";
import { testPageExtensions } from "../test-extensions";
import { ExternalStore } from "../store";
import { offerLoadedMembers, type MentionPickerState } from ".";

let editor: Editor | null = null;
afterEach(() => {
  editor?.destroy();
  editor = null;
});

const member = (userId: string, displayName: string): WorkspaceMember =>
  ({ userId, displayName, role: "editor", status: "active" }) as WorkspaceMember;

it("offers the people of a member list that arrives while the picker is open, and of one already there", async () => {
  let members: readonly WorkspaceMember[] = [];
  const store = new ExternalStore<MentionPickerState | null>(null);
  editor = new Editor({
    element: document.createElement("div"),
    content: "<p>Olá</p>",
    extensions: testPageExtensions({
      mentionStore: store,
      members: () => members,
    }),
  });
  editor.commands.setTextSelection(4);
  editor.commands.insertContent(" @ma");
  expect(store.get()).toMatchObject({ query: "ma", items: [] });

  members = [member("u1", "Maria Silva"), member("u2", "João"), member("u3", "Marta Dias")];
  offerLoadedMembers(store, members);
  expect(store.get()!.items.map((item) => item.displayName)).toEqual(["Maria Silva", "Marta Dias"]);

  store.get()!.choose(store.get()!.items[0]!);
  expect(editor.getText()).toBe("Olá @[Maria Silva](u1) ");
  // Closed, the picker stays closed when the list changes again.
  offerLoadedMembers(store, members);
  expect(store.get()).toBeNull();

  // With the list there, a new "@" offers the people through the suggestion's own lookup, which answers later.
  const offered = new Promise<MentionPickerState>((resolve) => {
    const stop = store.subscribe(() => {
      const state = store.get();
      if (state !== null && state.items.length > 0) {
        stop();
        resolve(state);
      }
    });
  });
  editor.commands.insertContent("@mar");
  expect((await offered).items.map((item) => item.displayName)).toEqual(["Maria Silva", "Marta Dias"]);
});
