import { Extension } from "@tiptap/core";
import { Plugin, PluginKey, type EditorState } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { blockIdOf } from "../../model";

/** Marks the block a link pointed at with `vd-block-target` while it is the target. */

interface TargetState {
  id: string;
  pos: number;
}

export const blockTargetKey = new PluginKey<TargetState | null>("vindraBlockTarget");

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    vindraBlockTarget: {
      setBlockTarget: (target: { id: string; pos: number } | null) => ReturnType;
    };
  }
}

export const VindraBlockTarget = Extension.create({
  name: "vindraBlockTarget",

  addCommands() {
    return {
      setBlockTarget:
        (target) =>
        ({ tr, dispatch }) => {
          dispatch?.(tr.setMeta(blockTargetKey, target).setMeta("addToHistory", false));
          return true;
        },
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<TargetState | null>({
        key: blockTargetKey,
        state: {
          init: () => null,
          apply(tr, value, _old, newState) {
            const asked = tr.getMeta(blockTargetKey) as TargetState | null | undefined;
            if (asked !== undefined) return asked;
            if (value === null || !tr.docChanged) return value;
            const pos = tr.mapping.map(value.pos, 1);
            const node = newState.doc.nodeAt(pos);
            return node && blockIdOf(node) === value.id ? { id: value.id, pos } : null;
          },
        },
        props: {
          decorations(state: EditorState) {
            const target = blockTargetKey.getState(state);
            const node = target ? state.doc.nodeAt(target.pos) : null;
            if (!target || !node) return null;
            return DecorationSet.create(state.doc, [
              Decoration.node(target.pos, target.pos + node.nodeSize, { class: "vd-block-target" }),
            ]);
          },
        },
      }),
    ];
  },
});
