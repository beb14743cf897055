import { isApiRequestError } from "../../../api/client/error";
import { sanitizeReturnTo } from "../../../frame/return-to";

/*
 * The invitation pages' rules: the token of the address, the sign-in link that returns to the invitation,
 * and what a refused acceptance means to the person holding the link.
 */

export type InvitationPath = "/invite" | "/invite/document";

/** The trimmed "token" parameter of a search text, or none. */
export function readInvitationToken(search: string): string | null {
  const token = new URLSearchParams(search).get("token")?.trim() ?? "";
  return token === "" ? null : token;
}

/** The invitation's own address, the token included when there is one. */
export const invitationAddress = (path: InvitationPath, token: string | null): string =>
  token === null ? path : `${path}?token=${encodeURIComponent(token)}`;

/** Where the login page returns once signed in: the invitation, through the return-path rules. */
export const invitationReturnTo = (path: InvitationPath, token: string | null, base?: string): string =>
  sanitizeReturnTo("/", invitationAddress(path, token), base);

export type InvitationFailureKind = "invalid" | "expired" | "used" | "unavailable" | "server" | "network" | "session" | "unknown";

export interface InvitationFailure {
  kind: InvitationFailureKind;
  /** Portuguese source texts. */
  title: string;
  message: string;
  retry: boolean;
}

const ACCEPT_FAILED = "Não foi possível aceitar o convite";

/** A refused acceptance, tested in this order. */
export function invitationFailure(error: unknown): InvitationFailure {
  const api = isApiRequestError(error) ? error : null;
  const code = api?.code;
  const status = api?.status;
  if (code === "INVALID_INPUT" || status === 400) {
    return {
      kind: "invalid",
      title: "Convite inválido",
      message: "O link do convite está incompleto ou inválido. Peça um novo link a quem convidou.",
      retry: false,
    };
  }
  if (code === "INVITE_EXPIRED") {
    return {
      kind: "expired",
      title: "Convite expirado",
      message: "Este convite expirou. Peça a quem convidou que envie um novo link.",
      retry: false,
    };
  }
  if (code === "INVITE_ALREADY_USED") {
    return {
      kind: "used",
      title: "Convite já utilizado",
      message: "Este convite já foi aceito. Abra Meus espaços para entrar no espaço, se você já participa dele.",
      retry: false,
    };
  }
  if (code === "INVITE_NOT_FOUND") {
    return {
      kind: "unavailable",
      title: "Convite indisponível",
      message: "Este convite não está mais disponível. Ele pode ter sido aceito, revogado ou o link pode estar incompleto.",
      retry: false,
    };
  }
  if (code === "RATE_LIMITED") {
    return { kind: "server", title: "Muitas tentativas", message: "Aguarde um pouco antes de tentar novamente.", retry: true };
  }
  if (code === "NETWORK") {
    return {
      kind: "network",
      title: "Não foi possível conectar",
      message: "Verifique sua conexão e tente novamente.",
      retry: true,
    };
  }
  if (status === 401) {
    return { kind: "session", title: "Sua sessão expirou", message: "Entre novamente para aceitar o convite.", retry: false };
  }
  if (status !== undefined && status >= 500) {
    return {
      kind: "server",
      title: ACCEPT_FAILED,
      message: "O servidor não respondeu agora. Tente novamente em instantes.",
      retry: true,
    };
  }
  return { kind: "unknown", title: ACCEPT_FAILED, message: "Não foi possível aceitar o convite.", retry: true };
}
