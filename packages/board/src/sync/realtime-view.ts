import { applyOps, type ApplyOpsOptions, type BoardOp } from "../engine/ops.ts";
import type { BoardScene } from "../scene/types.ts";

/**
 * What a real-time board knows of its document: the scene as the service ordered it (`confirmed`, at
 * `confirmedSeq`) kept apart from this client's own operations not yet acknowledged. The board shows
 * apply(apply(confirmed, remote), pending), so every client ends on the service's order, and only the
 * confirmed scene ever becomes a snapshot.
 */
export class RealtimeBoardView {
  private confirmedScene: BoardScene;
  private seq: number;
  private readonly sent = new Map<string, BoardOp[]>();

  constructor(
    scene: BoardScene,
    seq: number,
    private readonly options: ApplyOpsOptions = {},
  ) {
    this.confirmedScene = scene;
    this.seq = seq;
  }

  get confirmed(): BoardScene {
    return this.confirmedScene;
  }

  get confirmedSeq(): number {
    return this.seq;
  }

  get hasUnconfirmed(): boolean {
    return this.sent.size > 0;
  }

  /** This client's operations the service has not acknowledged, in the order they were sent. */
  unconfirmedOps(): BoardOp[] {
    return [...this.sent.values()].flat();
  }

  /**
   * Takes `scene` as the confirmed scene: for a board whose loaded scene was not given, at a moment nothing
   * is pending, when the scene shown is the service's.
   */
  adopt(scene: BoardScene): void {
    this.confirmedScene = scene;
  }

  /** A message of local operations went out. */
  sentMessage(messageId: string, ops: readonly BoardOp[]): void {
    this.sent.set(messageId, [...ops]);
  }

  /**
   * Operations the service ordered before this client's pending ones. Answers what the board applies to the
   * scene it shows: those operations, then the pending ones again (`queued` are those not yet sent), so the
   * local edits stay on top as they will once the service has them.
   */
  remote(ops: readonly BoardOp[], lastSeq: number, queued: readonly BoardOp[] = []): BoardOp[] {
    if (ops.length > 0) this.confirmedScene = applyOps(this.confirmedScene, ops, this.options);
    this.seq = Math.max(this.seq, lastSeq);
    if (ops.length === 0) return [];
    const pending = [...this.unconfirmedOps(), ...queued];
    return pending.length === 0 ? [...ops] : [...ops, ...pending];
  }

  /**
   * The service stored a message. A duplicate was stored earlier and reached this client with a catch-up,
   * so only a new one moves the confirmed scene. Answers whether the message was this view's.
   */
  acknowledged(messageId: string, lastSeq: number, duplicate: boolean): boolean {
    const ops = this.sent.get(messageId);
    this.sent.delete(messageId);
    if (ops && !duplicate) this.confirmedScene = applyOps(this.confirmedScene, ops, this.options);
    this.seq = Math.max(this.seq, lastSeq);
    return ops !== undefined;
  }
}
