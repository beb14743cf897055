import type { BoardWireOp } from "@vindra/contract/content";
import { keepOnTop, OperationLedger } from "@vindra/session";
import { applyOps, type ApplyOpsOptions, type BoardOp } from "../engine/ops.ts";
import type { BoardScene } from "../scene/types.ts";

export const boardLedger = (seq: number) => new OperationLedger<BoardWireOp>(seq, keepOnTop);

/*
 * What this visit sent or holds back is the board's own operations: the ledger keeps them as wire operations,
 * and only messages an earlier visit left (restored) may be other than what this board made.
 */
const ownOps = (ops: readonly BoardWireOp[]) => ops as readonly BoardOp[];

/**
 * What a real-time board knows of its document: the scene as the service ordered it (`confirmed`, at
 * `confirmedSeq`) kept apart from this client's own operations not yet acknowledged (in the ledger). The board
 * shows apply(apply(confirmed, remote), pending), so every client ends on the service's order, and only the
 * confirmed scene ever becomes a snapshot.
 */
export class RealtimeBoardView {
  private confirmedScene: BoardScene;
  private seq: number;

  constructor(
    scene: BoardScene,
    seq: number,
    private readonly options: ApplyOpsOptions = {},
    readonly ledger: OperationLedger<BoardWireOp> = boardLedger(seq),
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
    return this.ledger.sentHere;
  }

  /**
   * Takes `scene` as the confirmed scene: for a board whose loaded scene was not given, at a moment nothing
   * is pending, when the scene shown is the service's.
   */
  adopt(scene: BoardScene): void {
    this.confirmedScene = scene;
  }

  /**
   * Operations the service ordered before this client's pending ones. Answers what the board applies to the
   * scene it shows: those operations, then this visit's pending ones again (sent or held back), so the local
   * edits stay on top as they will once the service has them.
   */
  remote(ops: readonly BoardOp[], lastSeq: number): BoardOp[] {
    if (ops.length > 0) this.confirmedScene = applyOps(this.confirmedScene, ops, this.options);
    this.seq = Math.max(this.seq, lastSeq);
    if (ops.length === 0) return [];
    const pending = ownOps(this.ledger.pendingHere);
    return pending.length === 0 ? [...ops] : [...ops, ...pending];
  }

  /**
   * The service stored a message. A duplicate was stored earlier and reached this client with a catch-up,
   * so only a new one moves the confirmed scene. Answers whether the message was one this visit sent.
   */
  acknowledged(messageId: string, lastSeq: number, duplicate: boolean): boolean {
    const message = this.ledger.acknowledge(messageId);
    const own = message !== undefined && !message.restored;
    if (own && !duplicate) this.confirmedScene = applyOps(this.confirmedScene, ownOps(message.ops), this.options);
    this.seq = Math.max(this.seq, lastSeq);
    return own;
  }
}
