import { idleSlice, type ScheduleSlice } from "../../frame/idle-slice";
import { isBlankFragment, type PublishedSanitiser } from "./published-html";

/*
 * A published page's body entering its frame: the blocks of the first screen at once, the rest in slices
 * between the browser's frames, so that a long page is readable long before its last block is in. Each piece
 * is sanitised once, as it is shown; the leading pieces that tell whether the page is blank are kept and shown
 * as they are.
 */

/** Top-level blocks sanitised and shown at once: more than the tallest first screen holds. */
export const FIRST_SCREEN_PIECES = 80;
/** Top-level blocks per later slice, and the time after which a slice hands the thread back. */
export const SLICE_PIECES = 400;
const SLICE_BUDGET_MS = 12;

export class PublishedPageContent {
  /** Sanitised and not yet shown: the leading pieces, read to learn whether anything is visible. */
  private leading: DocumentFragment[] = [];
  /** The pieces not yet sanitised. */
  private readonly rest: Iterator<string>;
  /** Whether a piece was taken yet, and whether none is left. */
  private started = false;
  private exhausted = false;
  /** The page shows nothing: no text, no image, no rule, no table. */
  readonly blank: boolean;

  constructor(
    pieces: Iterable<string>,
    private readonly sanitise: PublishedSanitiser,
  ) {
    this.rest = pieces[Symbol.iterator]();
    let blank = true;
    while (blank && !this.exhausted) {
      const fragment = this.take(FIRST_SCREEN_PIECES);
      this.leading.push(fragment);
      blank = isBlankFragment(fragment);
    }
    this.blank = blank;
  }

  /** Whether every piece has been sanitised and shown. */
  get complete(): boolean {
    return this.leading.length === 0 && this.exhausted;
  }

  /**
   * Shows the page in the frame's body: what was read already and the first screen now, then the rest slice by
   * slice. `shown` runs after the first screen and once more when the last piece is in (not after every slice:
   * each measure of the frame would lay the whole page out again). Answers a stop for the slices left.
   */
  showIn(body: HTMLElement, shown: (complete: boolean) => void, schedule: ScheduleSlice = idleSlice): () => void {
    let cancel: () => void = () => undefined;
    let stopped = false;
    const leading = this.leading;
    this.leading = [];
    for (const fragment of leading) body.append(fragment);
    if (!this.started) body.append(this.take(FIRST_SCREEN_PIECES));
    const slice = () => {
      if (stopped) return;
      const started = performance.now();
      while (!this.exhausted && performance.now() - started < SLICE_BUDGET_MS) body.append(this.take(SLICE_PIECES));
      if (!this.exhausted) cancel = schedule(slice);
      else shown(true);
    };
    if (!this.exhausted) {
      shown(false);
      cancel = schedule(slice);
    } else shown(true);
    return () => {
      stopped = true;
      cancel();
    };
  }

  private take(count: number): DocumentFragment {
    this.started = true;
    const html: string[] = [];
    while (html.length < count) {
      const piece = this.rest.next();
      if (piece.done === true) {
        this.exhausted = true;
        break;
      }
      html.push(piece.value);
    }
    return this.sanitise(html.join(""));
  }
}
