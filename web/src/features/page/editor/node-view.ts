import type { Editor, NodeViewRendererProps } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { NodeView, ViewMutationRecord } from "@tiptap/pm/view";
import { UI_EVENT } from "./meta";

/**
 * Ground for the page's DOM node views: a frame around the content with controls that the editor leaves
 * alone (their events and mutations are not the document's).
 */
export abstract class ChromeNodeView implements NodeView {
  dom: HTMLElement;
  contentDOM: HTMLElement | null = null;
  protected node: PMNode;
  protected readonly editor: Editor;
  private readonly getPosition: NodeViewRendererProps["getPos"];
  private readonly chrome = new Set<HTMLElement>();

  constructor(props: NodeViewRendererProps, tag = "div") {
    this.node = props.node;
    this.editor = props.editor;
    this.getPosition = props.getPos;
    this.dom = document.createElement(tag);
  }

  /** An element of controls: not editable, and none of its events reach the editor. */
  protected addChrome(element: HTMLElement): HTMLElement {
    element.contentEditable = "false";
    this.chrome.add(element);
    return element;
  }

  protected position(): number | null {
    const pos = this.getPosition();
    return typeof pos === "number" ? pos : null;
  }

  /** Sets attributes of this node as one undoable change the user made. */
  protected setAttributes(attributes: Record<string, unknown>): void {
    const pos = this.position();
    if (pos === null || !this.editor.isEditable) {
      this.render();
      return;
    }
    const tr = this.editor.state.tr;
    for (const [name, value] of Object.entries(attributes)) tr.setNodeAttribute(pos, name, value);
    this.editor.view.dispatch(tr.setMeta(UI_EVENT, "node-view"));
  }

  protected deleteNode(): void {
    const pos = this.position();
    if (pos === null || !this.editor.isEditable) return;
    this.editor.view.dispatch(this.editor.state.tr.delete(pos, pos + this.node.nodeSize).setMeta(UI_EVENT, "node-view"));
    this.editor.commands.focus();
  }

  private inChrome(target: EventTarget | null): boolean {
    if (!(target instanceof Node)) return false;
    for (const element of this.chrome) if (element.contains(target)) return true;
    return false;
  }

  stopEvent(event: Event): boolean {
    return this.inChrome(event.target);
  }

  ignoreMutation(mutation: ViewMutationRecord): boolean {
    if (mutation.type === "selection") return false;
    return this.inChrome(mutation.target) || (this.contentDOM !== null && !this.contentDOM.contains(mutation.target));
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.render();
    return true;
  }

  /** Brings the chrome in line with the node. */
  protected abstract render(): void;

  destroy(): void {
    this.chrome.clear();
  }
}

/** A button that keeps the editor's focus on mouse down. */
export function chromeButton(label: string, className: string, onClick: () => void): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.setAttribute("aria-label", label);
  button.title = label;
  button.addEventListener("mousedown", (event) => event.preventDefault());
  button.addEventListener("click", (event) => {
    event.preventDefault();
    onClick();
  });
  return button;
}

const FORM_FIELDS = "input, textarea, select, [contenteditable='true']";

/**
 * Mouse down inside a node view's controls: keeps the editor's focus (and its selection) unless a form field
 * was pressed, which must take the focus to be typed in.
 */
export function keepEditorFocus(event: { target: EventTarget | null; preventDefault: () => void }): void {
  if (event.target instanceof Element && event.target.closest(FORM_FIELDS) !== null) return;
  event.preventDefault();
}
