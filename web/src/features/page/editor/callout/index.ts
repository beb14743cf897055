import type { NodeViewRendererProps } from "@tiptap/core";
import { Callout, CALLOUT_EMOJI, CALLOUT_TONES, DEFAULT_CALLOUT_EMOJI, readCalloutTone } from "../../model";
import { translate } from "../../outside";
import { ChromeNodeView, chromeButton } from "../node-view";

/** The callout's icon with its picker, the five tone dots and a remove button around the content. */
class CalloutView extends ChromeNodeView {
  private readonly icon: HTMLButtonElement;
  private readonly picker = document.createElement("div");
  private readonly tones: HTMLButtonElement[] = [];
  private readonly closePicker = (event: MouseEvent) => {
    if (!this.picker.contains(event.target as Node) && !this.icon.contains(event.target as Node)) this.showPicker(false);
  };

  constructor(props: NodeViewRendererProps) {
    super(props);
    this.dom.className = "vd-callout";
    this.dom.setAttribute("data-type", "callout");
    const aside = this.addChrome(document.createElement("div"));
    aside.className = "vd-callout-aside";
    this.icon = chromeButton(translate("Escolher ícone"), "vd-callout-icon", () => this.showPicker(this.picker.hidden));
    this.icon.setAttribute("aria-haspopup", "true");
    this.picker.className = "vd-callout-picker";
    this.picker.setAttribute("role", "group");
    this.picker.setAttribute("aria-label", translate("Escolher ícone"));
    this.picker.hidden = true;
    aside.append(this.icon, this.picker);

    const tools = this.addChrome(document.createElement("div"));
    tools.className = "vd-callout-tools";
    for (const { tone, label } of CALLOUT_TONES) {
      const dot = chromeButton(translate(label), `vd-callout-tone vd-tone-${tone}`, () => this.setAttributes({ tone }));
      dot.dataset.tone = tone;
      this.tones.push(dot);
      tools.append(dot);
    }
    tools.append(chromeButton(translate("Remover destaque"), "vd-callout-remove", () => this.deleteNode()));

    this.contentDOM = document.createElement("div");
    this.contentDOM.className = "vd-callout-content";
    this.dom.append(aside, this.contentDOM, tools);
    this.render();
  }

  private showPicker(open: boolean): void {
    if (open && !this.editor.isEditable) return;
    // Built on first use: a long page holds many callouts and few of them ever change their icon.
    if (open && this.picker.childElementCount === 0) {
      for (const emoji of CALLOUT_EMOJI) {
        const choice = chromeButton(translate("Usar {{value1}}", { value1: emoji }), "vd-callout-emoji", () => {
          this.showPicker(false);
          this.setAttributes({ emoji });
        });
        choice.textContent = emoji;
        this.picker.append(choice);
      }
    }
    this.picker.hidden = !open;
    this.icon.setAttribute("aria-expanded", String(open));
    if (open) document.addEventListener("mousedown", this.closePicker, true);
    else document.removeEventListener("mousedown", this.closePicker, true);
  }

  protected render(): void {
    const tone = readCalloutTone(this.node.attrs.tone);
    this.dom.dataset.tone = tone;
    this.icon.textContent =
      typeof this.node.attrs.emoji === "string" && this.node.attrs.emoji !== "" ? this.node.attrs.emoji : DEFAULT_CALLOUT_EMOJI;
    for (const dot of this.tones) dot.setAttribute("aria-pressed", String(dot.dataset.tone === tone));
  }

  override destroy(): void {
    document.removeEventListener("mousedown", this.closePicker, true);
    super.destroy();
  }
}

export const PageCallout = Callout.extend({
  addNodeView() {
    return (props) => new CalloutView(props);
  },
});
