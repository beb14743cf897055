import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TitleSaver } from "./title-save";

interface Call {
  title: string;
  version: number;
  settle: (outcome: "ok" | "fail") => void;
}

/** A saver whose requests stay open until the test settles them. */
function harness(readOnly = false) {
  const calls: Call[] = [];
  const failures: unknown[] = [];
  const saver = new TitleSaver("Plano", 3, {
    save: (title, version) =>
      new Promise((resolve, reject) => {
        calls.push({
          title,
          version,
          settle: (outcome) => (outcome === "ok" ? resolve({ title, version: version + 1 }) : reject(new Error("conflito"))),
        });
      }),
    failed: (error) => failures.push(error),
    readOnly: () => readOnly,
  });
  return { saver, calls, failures };
}

const sent = (calls: Call[]) => calls.map((call) => `${call.title}@${call.version}`);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("title saves", () => {
  it("sends one save for quick typing, and one more with the returned version for typing during it", async () => {
    const { saver, calls } = harness();
    for (const value of ["P", "Pl", "Pla", "Plano B"]) {
      saver.type(value);
      await vi.advanceTimersByTimeAsync(300);
    }
    await vi.advanceTimersByTimeAsync(700);
    expect(sent(calls)).toEqual(["Plano B@3"]);

    saver.type("Plano C");
    await vi.advanceTimersByTimeAsync(700);
    saver.type("Plano D");
    await vi.advanceTimersByTimeAsync(700);
    expect(sent(calls)).toEqual(["Plano B@3"]);

    calls[0]!.settle("ok");
    await vi.advanceTimersByTimeAsync(0);
    expect(sent(calls)).toEqual(["Plano B@3", "Plano D@4"]);
    expect(saver.snapshot).toEqual({ value: "Plano D", saved: "Plano B" });
  });

  it("saves nothing when read-only, unchanged after trimming, or before the delay", async () => {
    const readOnly = harness(true);
    readOnly.saver.type("Outro");
    readOnly.saver.commit();
    const same = harness();
    same.saver.type("  Plano ");
    same.saver.commit();
    const early = harness();
    early.saver.type("Cedo");
    await vi.advanceTimersByTimeAsync(699);
    expect([readOnly.calls, same.calls, early.calls].map((calls) => calls.length)).toEqual([0, 0, 0]);
  });

  it("keeps the text after a failure, reports it, and saves it again with the refreshed version", async () => {
    const { saver, calls, failures } = harness();
    saver.type("Plano novo");
    saver.commit();
    calls[0]!.settle("fail");
    await vi.advanceTimersByTimeAsync(0);
    expect(failures).toHaveLength(1);
    expect(saver.snapshot).toEqual({ value: "Plano novo", saved: "Plano" });
    // The document read again brings the version that the next save is based on.
    saver.sync("Plano", 9);
    expect(saver.snapshot.value).toBe("Plano novo");
    saver.commit();
    expect(sent(calls)).toEqual(["Plano novo@3", "Plano novo@9"]);
  });

  it("saves a title still waiting for its delay when the field goes away", () => {
    const { saver, calls } = harness();
    saver.type("Antes de sair");
    saver.leave();
    expect(sent(calls)).toEqual(["Antes de sair@3"]);
    saver.leave();
    expect(calls).toHaveLength(1);
  });

  it("shows a rename made elsewhere unless the user is typing", () => {
    const { saver } = harness();
    saver.sync("Renomeado", 4);
    expect(saver.snapshot).toEqual({ value: "Renomeado", saved: "Renomeado" });
    saver.type("Digitando");
    saver.sync("De novo", 5);
    expect(saver.snapshot).toEqual({ value: "Digitando", saved: "Renomeado" });
  });
});
