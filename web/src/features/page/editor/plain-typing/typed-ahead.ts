import type { EditorState, Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";

/**
 * Events the view answers by reading places in the page through its own record of what it drew rather than
 * through its state: where a press or a drop lands, what the browser's own editing or an input method changed,
 * what a key moves across. A transaction that waits is applied before the view sees them, so that record
 * holds the characters; a press right after a key would otherwise land before the character, not after it.
 * A key that only types a character is the exception: it joins the characters that wait (see `joins`).
 */
const APPLIED_BEFORE = [
  "keydown",
  "beforeinput",
  "compositionstart",
  "pointerdown",
  "mousedown",
  "touchstart",
  "contextmenu",
  "dragstart",
  "drop",
  "paste",
  "cut",
  "copy",
] as const;

// The parts of the view written to below its public interface: the mutation observer's pause and the record
// of the page's selection as last synced.
interface ViewInternals {
  domObserver: { stopped<T>(write: () => T): T };
  domSel: { ignore(range: { anchorNode: Node; anchorOffset: number; focusNode: Node; focusOffset: number }): void };
}

/**
 * A character that can join a run of typed characters: a letter or a digit. The editor's input rules (a
 * list from "- ", bold from "**", a heading from "# ") all end in a space or a sign, so these never complete
 * one; any other character applies the run first and goes its usual way, its rules seeing all of it.
 */
const JOINS_A_RUN = /^[\p{L}\p{N}]$/u;

/** A key that, alone and unmodified, types one character that can join a run. */
export function joins(event: KeyboardEvent): boolean {
  return !event.isComposing && !event.ctrlKey && !event.metaKey && !event.altKey && JOINS_A_RUN.test(event.key);
}

/**
 * Characters already written into the page while the editor's transaction for them waits for the frame that
 * shows them to pass. Keys that come before that frame add their characters to the same transaction, so the
 * editor's work for them (its state, the plugins, the shared document, whatever listens) is done once a frame
 * however fast the keys come or however slow the frames are.
 *
 * The view's state is read through here from the view's creation on: any read while a transaction waits
 * applies it first, so nothing sees or builds on the state from before the keys; during a key that joins the
 * run, reads see the state as it stands (a key's handlers only look). Looking up a prop reads the state only
 * for its plugins, which typed characters leave as they are, so that does not apply it either.
 */
export class TypedAhead {
  private static readonly ofView = new WeakMap<EditorView, TypedAhead>();

  /** The one for `view`, installed on the view the first time it is asked for. */
  static of(view: EditorView): TypedAhead {
    let typedAhead = TypedAhead.ofView.get(view);
    if (!typedAhead) {
      typedAhead = new TypedAhead(view);
      TypedAhead.ofView.set(view, typedAhead);
    }
    return typedAhead;
  }

  /**
   * The view's state without applying a transaction that waits: for readers that only look, and look again
   * after every change of the state.
   */
  static peek(view: EditorView): EditorState {
    return TypedAhead.ofView.get(view)?.current ?? view.state;
  }

  private current: EditorState;
  private waiting: Transaction | null = null;
  /** Where the last waiting character went in the page: the next one joins the run only right after it. */
  private end: { text: Text; offset: number } | null = null;
  /** While a key that joins the run is handled, reads of the state do not apply it. */
  private joining = false;
  // A hidden page draws no frames; the transaction is then applied by this timer.
  private fallback = 0;

  private constructor(private readonly view: EditorView) {
    this.current = view.state;
    Object.defineProperty(view, "state", {
      configurable: true,
      enumerable: true,
      get: () => {
        if (!this.joining) this.apply();
        return this.current;
      },
      set: (state: EditorState) => {
        this.current = state;
      },
    });
    const lookUp = view.someProp as (...args: unknown[]) => unknown;
    const asItStands = Object.create(view, { state: { get: () => this.current } }) as EditorView;
    (view as unknown as { someProp: typeof lookUp }).someProp = (...args) => lookUp.apply(this.waiting ? asItStands : view, args);
    for (const type of APPLIED_BEFORE) {
      view.dom.addEventListener(
        type,
        (event) => {
          if (type === "keydown" && this.waiting !== null && joins(event as KeyboardEvent)) this.joinDuringKey();
          else this.apply();
        },
        { capture: true },
      );
    }
  }

  /**
   * Lets the key's own handlers read the state as it stands, up to its character's press. The flag ends with
   * the task that handles the key, so nothing after it (a peer's change, a timer) builds on the old state.
   */
  private joinDuringKey(): void {
    this.joining = true;
    const after = new MessageChannel();
    after.port1.onmessage = () => {
      after.port1.close();
      this.joining = false;
    };
    after.port2.postMessage(null);
  }

  /**
   * Writes `text` into the page at once and makes it wait with the run, when the caret is still where the
   * run's last character left it: true when it did, false when there is no such run to join.
   */
  join(text: string): boolean {
    const end = this.end;
    const selection = this.view.dom.ownerDocument.getSelection();

    if (this.waiting === null || end === null || !selection?.isCollapsed) return false;
    if (selection.anchorNode !== end.text || selection.anchorOffset !== end.offset) return false;
    this.waiting.insertText(text);
    this.write(end.text, end.offset, text);
    this.joining = false;
    return true;
  }

  /**
   * Writes `text` into the page's `node` at `offset` and holds `transaction`, which puts the same text in the
   * editor's document, until the next frame has been drawn.
   */
  hold(transaction: Transaction, node: Text, offset: number, text: string): void {
    this.apply();
    this.write(node, offset, text);
    this.waiting = transaction;
    // After the frame: an animation callback runs before the frame is drawn, a message it posts right after.
    // A channel of its own each time, closed once heard: a started channel left open stays alive with its
    // listener, and would keep this object and the view with it.
    requestAnimationFrame(() => {
      const afterFrame = new MessageChannel();
      afterFrame.port1.onmessage = () => {
        afterFrame.port1.close();
        this.apply();
      };
      afterFrame.port2.postMessage(null);
    });
    this.fallback = window.setTimeout(() => this.apply(), 100);
  }

  private write(node: Text, offset: number, text: string): void {
    const internals = this.view as unknown as ViewInternals;
    const after = offset + text.length;
    internals.domObserver.stopped(() => {
      node.insertData(offset, text);
      // Recorded as the synced selection before it is made: an engine that announces the change at once
      // would otherwise have the view read it back against the state from before the characters.
      internals.domSel.ignore({ anchorNode: node, anchorOffset: after, focusNode: node, focusOffset: after });
      this.view.dom.ownerDocument.getSelection()!.collapse(node, after);
    });
    this.end = { text: node, offset: after };
  }

  /** Dispatches the transaction that waits, if any. */
  apply(): void {
    const transaction = this.waiting;
    this.joining = false;
    if (transaction === null) return;
    this.waiting = null;
    this.end = null;
    window.clearTimeout(this.fallback);
    if (!this.view.isDestroyed) this.view.dispatch(transaction);
  }
}
