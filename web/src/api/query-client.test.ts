import { describe, expect, it } from "vitest";
import { ApiRequestError } from "./client/error";
import { createQueryClient, retryReadOnce } from "./query-client";

const answer = (status: number) => new ApiRequestError({ status, code: "X", message: "x" });

describe("query defaults", () => {
  it.each([
    { failures: 0, error: answer(0), retry: true },
    { failures: 0, error: answer(500), retry: true },
    { failures: 0, error: new Error("parse"), retry: true },
    { failures: 1, error: answer(500), retry: false },
    { failures: 0, error: answer(401), retry: false },
    { failures: 0, error: answer(404), retry: false },
  ])("after $failures failures of $error.status: $retry", ({ failures, error, retry }) => {
    expect(retryReadOnce(failures, error)).toBe(retry);
  });

  it("keeps reads fresh 15 s, ignores focus and never retries writes", () => {
    const defaults = createQueryClient().getDefaultOptions();
    expect([defaults.queries?.staleTime, defaults.queries?.refetchOnWindowFocus, defaults.mutations?.retry]).toEqual([
      15_000,
      false,
      false,
    ]);
  });
});
