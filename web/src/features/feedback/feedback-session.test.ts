import { describe, expect, it } from "vitest";
import { FEEDBACK_FALLBACK_ERROR, FeedbackSession, feedbackPath, type FeedbackInput } from "./feedback-session";

function deferred() {
  let settle!: { resolve: () => void; reject: (error: unknown) => void };
  const promise = new Promise<void>((resolve, reject) => {
    settle = { resolve, reject };
  });
  return { promise, ...settle };
}

function session() {
  const sent: FeedbackInput[] = [];
  const answers: ReturnType<typeof deferred>[] = [];
  const form = new FeedbackSession(
    (input) => {
      sent.push(input);
      const answer = deferred();
      answers.push(answer);
      return answer.promise;
    },
    (error, fallback) => (error instanceof Error && error.message !== "" ? error.message : fallback),
  );
  return { form, sent, answers };
}

describe("the feedback form", () => {
  it("sends the kind, the trimmed message and the path; success shows the sent state and clears the message", async () => {
    const { form, sent, answers } = session();
    form.setKind("bug");
    form.setMessage("  O quadro some  ");
    const submitting = form.submit("/w/1?x=2");
    expect(form.snapshot()).toMatchObject({ sending: true });
    expect(form.canSubmit).toBe(false);
    answers[0]!.resolve();
    await submitting;
    expect(sent).toEqual([{ kind: "bug", message: "O quadro some", path: "/w/1?x=2" }]);
    expect(form.snapshot()).toMatchObject({ sending: false, sent: true, message: "" });
  });

  it("ignores a blank message and a second submission while one runs", async () => {
    const { form, sent } = session();
    form.setMessage("   ");
    await form.submit("/");
    form.setMessage("Ideia");
    void form.submit("/");
    void form.submit("/");
    expect(sent).toHaveLength(1);
  });

  it.each([
    { name: "its message", error: new Error("Serviço fora do ar."), shown: "Serviço fora do ar." },
    { name: "the fallback", error: new Error(""), shown: FEEDBACK_FALLBACK_ERROR },
  ])("keeps the typed message on failure and shows $name", async ({ error, shown }) => {
    const { form, answers } = session();
    form.setMessage("Ideia");
    const submitting = form.submit("/");
    answers[0]!.reject(error);
    await submitting;
    expect(form.snapshot()).toMatchObject({ sending: false, error: shown, message: "Ideia", sent: false });
  });

  it("forgets everything on close, and a late answer changes nothing", async () => {
    const { form, answers } = session();
    form.setKind("bug");
    form.setMessage("Ideia");
    const submitting = form.submit("/");
    form.reset();
    answers[0]!.resolve();
    await submitting;
    expect(form.snapshot()).toEqual({ kind: "suggestion", message: "", sending: false, error: null, sent: false });
  });

  it("cuts the location to 512 characters", () => {
    const path = feedbackPath({ pathname: `/w/${"a".repeat(600)}`, search: "?q=1" });
    expect(path).toHaveLength(512);
    expect(path.startsWith("/w/aaa")).toBe(true);
  });
});
