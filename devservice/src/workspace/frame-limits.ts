import { performance } from "node:perf_hooks";
import * as decoding from "lib0/decoding";

/**
 * What one connection may send: a burst of frames and bytes that refills at a steady rate. A client that comes
 * back with its whole offline queue (at most 500 updates or batches) stays well inside it; a flood does not.
 */
export const FRAME_BUDGET = { frames: 1_000, framesPerSecond: 200, bytes: 32 * 1024 * 1024, bytesPerSecond: 8 * 1024 * 1024 };

/** A connection's budget of frames and bytes, refilled by the time that passed. */
export class FrameBudget {
  private frames = FRAME_BUDGET.frames;
  private bytes = FRAME_BUDGET.bytes;
  private at = performance.now();

  /** Takes one frame of `size` bytes; false when the connection is over its budget. */
  take(size: number): boolean {
    const now = performance.now();
    const seconds = (now - this.at) / 1000;
    this.at = now;
    this.frames = Math.min(FRAME_BUDGET.frames, this.frames + seconds * FRAME_BUDGET.framesPerSecond) - 1;
    this.bytes = Math.min(FRAME_BUDGET.bytes, this.bytes + seconds * FRAME_BUDGET.bytesPerSecond) - size;
    return this.frames >= 0 && this.bytes >= 0;
  }
}

/**
 * Whether a presence update reads as the peers read one: a count of entries, each a client id, a clock and a
 * JSON state. The service passes presence on as it came, so what would not read never reaches the others.
 */
export function isAwarenessUpdate(update: Uint8Array): boolean {
  try {
    const decoder = decoding.createDecoder(update);
    const count = decoding.readVarUint(decoder);
    for (let at = 0; at < count; at++) {
      decoding.readVarUint(decoder);
      decoding.readVarUint(decoder);
      JSON.parse(decoding.readVarString(decoder));
    }
    return true;
  } catch {
    return false;
  }
}
