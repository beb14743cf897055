import { Extension, type Editor, type JSONContent } from "@tiptap/core";
import { DOMSerializer, type Node as PMNode, type Schema } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { peekState } from "../plain-typing";

/*
 * The page's whole HTML and JSON, as saves and the readers' copy send them, joined from each top-level
 * block's own serialisation, kept for as long as the block is the same node: a change serialises the blocks
 * it touched, not the page. Blocks never serialised are done in short slices between other work when the
 * caller can wait, so a long page is never serialised in one go on the way of a key.
 */

export interface PageBody {
  html: string;
  json: JSONContent;
}

/** The longest stretch of serialising before the page's other work gets its turn. */
const SLICE_MS = 8;

const nextTurn = () =>
  new Promise<void>((done) => {
    if (typeof requestIdleCallback === "function") requestIdleCallback(() => done(), { timeout: 50 });
    else setTimeout(done, 0);
  });

export class PageBodies {
  private readonly html = new WeakMap<PMNode, string>();
  private readonly json = new WeakMap<PMNode, JSONContent>();
  private readonly serializer: DOMSerializer;
  private readonly target = document.implementation.createHTMLDocument();

  constructor(schema: Schema) {
    this.serializer = DOMSerializer.fromSchema(schema);
  }

  /** The page's body, serialising now whatever block is not known yet. */
  body(doc: PMNode): PageBody {
    doc.forEach((block) => this.know(block));
    return this.join(doc);
  }

  /**
   * The page's body, serialising the blocks not known yet in slices between the page's other work. Once
   * `signal` is aborted no further slice runs, and the promise rejects with its reason.
   */
  async bodyInTurns(doc: PMNode, signal?: AbortSignal): Promise<PageBody> {
    await this.knowInTurns(doc, signal);
    return this.join(doc);
  }

  private async knowInTurns(doc: PMNode, signal?: AbortSignal): Promise<void> {
    for (let index = 0; index < doc.childCount;) {
      signal?.throwIfAborted();
      const until = performance.now() + SLICE_MS;
      while (index < doc.childCount && (this.html.has(doc.child(index)) || performance.now() < until)) {
        this.know(doc.child(index));
        index += 1;
      }
      if (index < doc.childCount) await nextTurn();
    }
  }

  /**
   * Serialises, in turns with the page's other work, the blocks of the document `current` gives that are not
   * known yet, so that the next save or readers' copy finds them ready.
   */
  prepare(current: () => PMNode | null): void {
    if (this.preparing) return;
    this.preparing = true;
    void (async () => {
      await nextTurn();
      let doc = current();
      while (doc !== null) {
        await this.knowInTurns(doc);
        const now = current();
        doc = now === doc ? null : now;
      }
      this.preparing = false;
    })();
  }

  private preparing = false;

  private know(block: PMNode): void {
    if (this.html.has(block)) return;
    this.html.set(block, (this.serializer.serializeNode(block, { document: this.target }) as Element).outerHTML);
    this.json.set(block, block.toJSON() as JSONContent);
  }

  private join(doc: PMNode): PageBody {
    let html = "";
    const content: JSONContent[] = [];
    doc.forEach((block) => {
      html += this.html.get(block)!;
      content.push(this.json.get(block)!);
    });
    return { html, json: { type: "doc", content } };
  }
}

const bodiesBySchema = new WeakMap<Schema, PageBodies>();

/** The page bodies of editors on one schema: their blocks' serialisations, kept while the blocks are. */
export function pageBodies(schema: Schema): PageBodies {
  let bodies = bodiesBySchema.get(schema);
  if (bodies === undefined) {
    bodies = new PageBodies(schema);
    bodiesBySchema.set(schema, bodies);
  }
  return bodies;
}

/** The editor's whole HTML and JSON now, serialising only the blocks not serialised before. */
export const editorBody = (editor: Editor): PageBody => pageBodies(editor.schema).body(editor.state.doc);

/** The editor's whole HTML and JSON as they are now, serialised in turns with the page's other work until `signal` aborts. */
export const editorBodyInTurns = (editor: Editor, signal?: AbortSignal): Promise<PageBody> =>
  pageBodies(editor.schema).bodyInTurns(editor.state.doc, signal);

/** Prepares the page's serialisation in the page's idle turns once it has been changed, so saves find it ready. */
export const VindraPageBody = Extension.create({
  name: "vindraPageBody",

  addProseMirrorPlugins() {
    return [
      new Plugin({
        key: new PluginKey("vindraPageBody"),
        view: () => ({
          update: (view, previous) => {
            if (view.state.doc === previous.doc) return;
            pageBodies(view.state.schema).prepare(() => (view.isDestroyed ? null : peekState(view).doc));
          },
        }),
      }),
    ];
  },
});
