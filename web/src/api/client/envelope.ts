import { translate } from "../../i18n/source-text";
import { ApiRequestError } from "./error";

function member(source: unknown, name: string): unknown {
  return typeof source === "object" && source !== null ? (source as Record<string, unknown>)[name] : undefined;
}

function text(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function parseOrNothing(body: string): unknown {
  try {
    return JSON.parse(body) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * The error of a failed answer. Every member of the envelope is read on its own, so a partial, missing or
 * non-JSON body still gives a complete error.
 */
export function errorFromAnswer(status: number, body: string, requestIdHeader: string | null): ApiRequestError {
  const envelope = member(parseOrNothing(body), "error");
  const details = member(envelope, "details");
  const requestId = text(member(envelope, "requestId")) ?? text(requestIdHeader);
  return new ApiRequestError({
    status,
    code: text(member(envelope, "code")) ?? "INTERNAL",
    message: text(member(envelope, "message")) ?? translate("A API respondeu com status {{value1}}.", { value1: status }),
    ...(requestId === undefined ? {} : { requestId }),
    ...(details === undefined ? {} : { details }),
  });
}

export function networkError(): ApiRequestError {
  return new ApiRequestError({
    status: 0,
    code: "NETWORK",
    message: translate("Não foi possível conectar à API do Vindra. Verifique se o servidor está em execução."),
  });
}
