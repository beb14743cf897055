import type { EditorState, Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";

/**
 * Events the view answers by reading places in the page through its own record of what it drew rather than
 * through its state: where a press or a drop lands, what the browser's own editing or an input method changed,
 * what a key moves across. A transaction that waits is applied before the view sees them, so that record
 * holds the character; a press right after a key would otherwise land before the character, not after it.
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

/**
 * A character already written into the page while the editor's transaction for it waits for the frame that
 * shows it to pass. The view's state is read through here from the view's creation on: any read while a
 * transaction waits applies it first, so nothing sees or builds on the state from before the key. Looking
 * up a prop reads the state only for its plugins, which a typed character leaves as they are, so the view's
 * own handling of the next event (the key's release, say) does not apply it.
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
  // A hidden page draws no frames; the transaction is then applied by this timer.
  private fallback = 0;

  private constructor(private readonly view: EditorView) {
    this.current = view.state;
    Object.defineProperty(view, "state", {
      configurable: true,
      enumerable: true,
      get: () => {
        this.apply();
        return this.current;
      },
      set: (state: EditorState) => {
        this.current = state;
      },
    });
    const lookUp = view.someProp as (...args: unknown[]) => unknown;
    const asItStands = Object.create(view, { state: { get: () => this.current } }) as EditorView;
    (view as unknown as { someProp: typeof lookUp }).someProp = (...args) => lookUp.apply(this.waiting ? asItStands : view, args);
    for (const type of APPLIED_BEFORE) view.dom.addEventListener(type, () => this.apply(), { capture: true });
  }

  /** Holds `transaction`, built on the current state, until the next frame has been drawn. */
  hold(transaction: Transaction): void {
    this.apply();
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

  /** Dispatches the transaction that waits, if any. */
  apply(): void {
    const transaction = this.waiting;
    if (transaction === null) return;
    this.waiting = null;
    window.clearTimeout(this.fallback);
    if (!this.view.isDestroyed) this.view.dispatch(transaction);
  }
}
