import type { NodeViewRendererProps } from "@tiptap/core";
import { CODE_LANGUAGES, copyToClipboard, languageAttribute, readLanguage } from "../../model";
import { translate } from "../../outside";
import { ChromeNodeView, chromeButton } from "../node-view";

const COPIED_MS = 1_600;

/** A bar above the code: the language and a copy button. */
export class CodeBlockView extends ChromeNodeView {
  private readonly select = document.createElement("select");
  private readonly copy: HTMLButtonElement;
  private copiedTimer: ReturnType<typeof setTimeout> | undefined;

  constructor(props: NodeViewRendererProps) {
    super(props);
    this.dom.className = "vd-code-block";
    const bar = this.addChrome(document.createElement("div"));
    bar.className = "vd-code-bar";
    this.select.className = "vd-code-language";
    this.select.setAttribute("aria-label", translate("Linguagem do bloco de código"));
    for (const language of CODE_LANGUAGES) this.select.append(new Option(translate(language.label), language.id));
    this.select.addEventListener("change", () => this.setAttributes({ language: languageAttribute(this.select.value) }));
    this.copy = chromeButton(translate("Copiar código"), "vd-code-copy", () => void this.copyCode());
    bar.append(this.select, this.copy);
    const pre = document.createElement("pre");
    const code = document.createElement("code");
    pre.append(code);
    this.contentDOM = code;
    this.dom.append(bar, pre);
    this.render();
  }

  protected render(): void {
    const language = readLanguage(this.node.attrs.language);
    const listed = CODE_LANGUAGES.some((entry) => entry.id === language);
    this.select.value = language !== null && listed ? language : "plaintext";
    this.select.disabled = !this.editor.isEditable;
    this.contentDOM!.className = language === null ? "" : `language-${language}`;
    if (this.copiedTimer === undefined) this.copy.textContent = translate("Copiar");
  }

  private async copyCode(): Promise<void> {
    if (!(await copyToClipboard(this.node.textContent))) return;
    this.copy.textContent = translate("Copiado");
    clearTimeout(this.copiedTimer);
    this.copiedTimer = setTimeout(() => {
      this.copiedTimer = undefined;
      this.copy.textContent = translate("Copiar");
    }, COPIED_MS);
  }

  override destroy(): void {
    clearTimeout(this.copiedTimer);
    super.destroy();
  }
}
