import { describe, expect, it } from "vitest";
import { ApiRequestError } from "./error";
import { idempotencyHeaders, withNetworkRetry } from "./idempotency";

const network = new ApiRequestError({ status: 0, code: "NETWORK", message: "x" });
const conflict = new ApiRequestError({ status: 409, code: "VERSION_CONFLICT", message: "x" });

describe("withNetworkRetry", () => {
  it.each([
    { name: "success", outcomes: ["ok"], calls: 1, result: "ok" },
    { name: "no answer, then success", outcomes: [network, "ok"], calls: 2, result: "ok" },
    { name: "no answer twice", outcomes: [network, network], calls: 2, result: "NETWORK" },
    { name: "a refusal is not repeated", outcomes: [conflict, "ok"], calls: 1, result: "VERSION_CONFLICT" },
  ])("$name", async ({ outcomes, calls, result }) => {
    const keys: string[] = [];
    const key = crypto.randomUUID();
    const write = async () => {
      keys.push(idempotencyHeaders(key)["idempotency-key"] ?? "");
      const outcome = outcomes[keys.length - 1];
      if (outcome instanceof Error) throw outcome;
      return outcome;
    };
    const got = await withNetworkRetry(write).catch((error: ApiRequestError) => error.code);
    expect(got).toBe(result);
    expect(keys).toEqual(Array(calls).fill(key));
  });

  it("gives no header without an id", () => {
    expect(idempotencyHeaders(undefined)).toEqual({});
    expect(idempotencyHeaders("k")).toEqual({ "idempotency-key": "k" });
  });
});
