import { describe, expect, it } from "vitest";
import { ApiRequestError } from "../../../api/client/error";
import { invitationFailure, invitationReturnTo, readInvitationToken } from "./invitation-rules";

const apiError = (status: number, code: string) => new ApiRequestError({ status, code, message: "recusado" });

describe("invitation pages", () => {
  it.each([
    ["?token=abc", "abc"],
    ["?token=%20%20abc%20", "abc"],
    ["?token=", null],
    ["?token=%20", null],
    ["?other=1", null],
    ["", null],
  ])("reads the token of %j as %j", (search, token) => expect(readInvitationToken(search)).toBe(token));

  it("signs in with a return to the invitation, token encoded", () => {
    const page = "vindra://localhost/invite?token=x";
    expect(invitationReturnTo("/invite/document", "a+b/c", page)).toBe("/invite/document?token=a%2Bb%2Fc");
    expect(invitationReturnTo("/invite", null, page)).toBe("/invite");
  });

  it.each([
    { error: apiError(400, "INVITE_EXPIRED"), kind: "invalid", title: "Convite inválido", retry: false },
    { error: apiError(422, "INVALID_INPUT"), kind: "invalid", title: "Convite inválido", retry: false },
    { error: apiError(410, "INVITE_EXPIRED"), kind: "expired", title: "Convite expirado", retry: false },
    { error: apiError(409, "INVITE_ALREADY_USED"), kind: "used", title: "Convite já utilizado", retry: false },
    { error: apiError(404, "INVITE_NOT_FOUND"), kind: "unavailable", title: "Convite indisponível", retry: false },
    { error: apiError(429, "RATE_LIMITED"), kind: "server", title: "Muitas tentativas", retry: true },
    { error: apiError(0, "NETWORK"), kind: "network", title: "Não foi possível conectar", retry: true },
    { error: apiError(401, "UNAUTHENTICATED"), kind: "session", title: "Sua sessão expirou", retry: false },
    { error: apiError(503, "INTERNAL"), kind: "server", title: "Não foi possível aceitar o convite", retry: true },
    { error: apiError(403, "FORBIDDEN"), kind: "unknown", title: "Não foi possível aceitar o convite", retry: true },
    { error: new Error("answer of the wrong shape"), kind: "unknown", title: "Não foi possível aceitar o convite", retry: true },
  ])("a refusal $error.message ($kind, $title)", ({ error, kind, title, retry }) => {
    expect(invitationFailure(error)).toMatchObject({ kind, title, retry });
  });
});
