import { describe, expect, it } from "vitest";
import { readBoardWireOps } from "@vindra/contract/content";
import { encodeOps, opsBetweenScenes, type BoardOp } from "../src/index.ts";
import { randomPair } from "./random-edits.ts";

/* The engine's operations against the contract's declaration of them: the service refuses what does not read. */

const asSent = (ops: readonly unknown[]): unknown[] => JSON.parse(JSON.stringify(ops)) as unknown[];

/** Operations of every kind the engine makes between two random boards, with a replacement by the second. */
function opsOf(seed: number): BoardOp[] {
  const { before, after } = randomPair(seed);
  return [...opsBetweenScenes(before, after), { opId: `op_${seed}`, type: "scene.replace", scene: after }];
}

describe("the engine's operations as the contract reads them", () => {
  const seeds = Array.from({ length: 40 }, (_, n) => n + 1);

  it.each(seeds)("seed %i: live and stored forms read whole, every member kept", (seed) => {
    const ops = opsOf(seed);
    const stored = (
      JSON.parse(encodeOps({ documentId: "d", generation: 1, baseSeq: 0, ops }).data as string) as { ops: unknown[] }
    ).ops;
    for (const sent of [asSent(ops), stored]) {
      expect(readBoardWireOps(sent)).toEqual({ ops: sent });
    }
  });
});
