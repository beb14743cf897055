import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PagePayload } from "../model";
import { PROJECTION_DELAY_MS, ProjectionWriter } from "./projection";

const DOCUMENT = { id: "p1", generation: 1, contentSchemaVersion: 1 };

/** A writer whose writes wait until the test answers them, recording the text each one carried. */
function writer() {
  let text = "um";
  const sent: string[] = [];
  const answers: Array<{ ok: () => void; fail: () => void }> = [];
  const put = (payload: PagePayload) => {
    sent.push(JSON.stringify(payload));
    return new Promise<void>((resolve, reject) => answers.push({ ok: resolve, fail: () => reject(new Error("falhou")) }));
  };
  const projection = new ProjectionWriter(
    DOCUMENT,
    () => ({ html: `<p>${text}</p>`, json: { type: "doc", content: [] } }),
    put,
    () => {},
  );
  return { projection, sent, answers, edit: (next: string) => ((text = next), projection.changed()) };
}

describe("the readers' copy of a shared page", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    ["answered", "ok"],
    ["refused", "fail"],
  ] as const)("writes changes made while a write was under way once that write is %s", async (_case, answer) => {
    const { projection, sent, answers, edit } = writer();
    edit("um");
    vi.advanceTimersByTime(PROJECTION_DELAY_MS);
    expect(sent).toHaveLength(1);
    edit("dois");
    vi.advanceTimersByTime(PROJECTION_DELAY_MS);
    projection.flush();
    expect(sent).toHaveLength(1);
    answers[0]![answer]();
    await vi.runAllTimersAsync();
    expect(sent).toHaveLength(2);
    expect(sent[1]).toContain("dois");
  });

  it("writes nothing more when nothing changed during the write", async () => {
    const { sent, answers, edit } = writer();
    edit("um");
    vi.advanceTimersByTime(PROJECTION_DELAY_MS);
    answers[0]!.ok();
    await vi.runAllTimersAsync();
    expect(sent).toHaveLength(1);
  });

  it("waits for a body built in turns, and writes the changes made meanwhile after it", async () => {
    let text = "um";
    const sent: string[] = [];
    let building: (() => void) | null = null;
    const projection = new ProjectionWriter(
      DOCUMENT,
      () => {
        const now = text;
        return new Promise((done) => (building = () => done({ html: `<p>${now}</p>` })));
      },
      async (payload) => void sent.push(JSON.stringify(payload)),
      () => {},
    );
    projection.changed();
    vi.advanceTimersByTime(PROJECTION_DELAY_MS);
    expect(sent).toHaveLength(0);
    text = "dois";
    projection.changed();
    building!();
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(1);
    expect(sent[0]).toContain("um");
    await vi.advanceTimersByTimeAsync(PROJECTION_DELAY_MS);
    building!();
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(2);
    expect(sent[1]).toContain("dois");
  });
});
