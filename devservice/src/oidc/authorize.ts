import type { ServerResponse } from "node:http";
import { escapeHtml, HttpError, mediaType, readBody, redirect, sendHtml } from "../http.js";
import { redactPairs } from "../requestLog.js";
import type { RequestContext, Route } from "../router.js";
import { findUser, SEEDED_USERS, type DevUser } from "../users.js";
import { isAllowedRedirect, isRegisteredClient, isValidResource, SUPPORTED_SCOPES } from "./client.js";
import type { Provider } from "./provider.js";
import type { AuthorizationRequest } from "./store.js";

export type AuthorizationCheck =
  | { readonly kind: "ok"; readonly request: AuthorizationRequest }
  /** The redirect address cannot be trusted: the user is told on a page. */
  | { readonly kind: "page"; readonly message: string }
  /** The client is told through its redirect address. */
  | {
      readonly kind: "redirect";
      readonly redirectUri: string;
      readonly state: string | null;
      readonly error: string;
      readonly description: string;
    };

const SINGLE_VALUED = [
  "response_type",
  "client_id",
  "redirect_uri",
  "scope",
  "state",
  "code_challenge",
  "code_challenge_method",
  "resource",
] as const;

// An S256 challenge is the unpadded URL-safe Base64 of a SHA-256 digest.
const S256_CHALLENGE = /^[A-Za-z0-9_-]{43}$/;

/** Checks an authorization request in the order that decides how its errors may be reported. */
export function checkAuthorizationRequest(query: URLSearchParams): AuthorizationCheck {
  const repeated = SINGLE_VALUED.find((name) => query.getAll(name).length > 1);
  const clientId = query.get("client_id");
  const redirectUri = query.get("redirect_uri");
  if (clientId === null || clientId === "") return { kind: "page", message: "O pedido de login não identifica o aplicativo." };
  if (repeated === "client_id" || !isRegisteredClient(clientId)) {
    return { kind: "page", message: "O aplicativo que pediu o login não é conhecido." };
  }
  if (redirectUri === null || repeated === "redirect_uri" || !isAllowedRedirect(clientId, redirectUri)) {
    return { kind: "page", message: "O endereço de retorno do login não é permitido para este aplicativo." };
  }

  const state = repeated === "state" ? null : query.get("state");
  const fail = (error: string, description: string): AuthorizationCheck => ({
    kind: "redirect",
    redirectUri,
    state: state === "" ? null : state,
    error,
    description,
  });
  if (repeated !== undefined) return fail("invalid_request", `The ${repeated} parameter was given more than once.`);

  const responseType = query.get("response_type");
  if (responseType === null) return fail("invalid_request", "The response_type parameter is required.");
  if (responseType !== "code") return fail("unsupported_response_type", "Only the code response type is supported.");
  if (state === null || state === "") return fail("invalid_request", "The state parameter is required.");

  const challenge = query.get("code_challenge");
  if (challenge === null) return fail("invalid_request", "PKCE is required: code_challenge is missing.");
  if (query.get("code_challenge_method") !== "S256") {
    return fail("invalid_request", "The code_challenge_method must be S256.");
  }
  if (!S256_CHALLENGE.test(challenge)) return fail("invalid_request", "The code_challenge is not a valid S256 challenge.");

  const scopes = [...new Set((query.get("scope") ?? "").split(" ").filter((scope) => scope !== ""))];
  const unknown = scopes.find((scope) => !SUPPORTED_SCOPES.includes(scope));
  if (unknown !== undefined) return fail("invalid_scope", `The scope ${unknown} is not supported.`);
  if (!scopes.includes("openid")) return fail("invalid_scope", "The openid scope is required.");

  const resource = query.get("resource");
  if (resource !== null && !isValidResource(resource)) {
    return fail("invalid_target", "The resource must be an absolute URI without a fragment.");
  }

  return {
    kind: "ok",
    request: { clientId, redirectUri, scopes, state, codeChallenge: challenge, resource },
  };
}

function redirectWith(res: ServerResponse, redirectUri: string, pairs: Record<string, string | null>): void {
  const target = new URL(redirectUri);
  for (const [name, value] of Object.entries(pairs)) if (value !== null) target.searchParams.append(name, value);
  redirect(res, target.toString());
}

const PAGE_STYLE =
  "body{margin:0;min-height:100vh;display:grid;place-items:center;background:#f6f3ec;color:#20201d;" +
  "font:16px system-ui,-apple-system,sans-serif}main{max-width:420px;padding:32px}h1{font-size:20px;margin:0 0 8px}" +
  "p{margin:0 0 20px;color:#5c5a53}ul{list-style:none;margin:0;padding:0}" +
  "li{display:flex;align-items:center;gap:12px;padding:12px 0;border-top:1px solid #e2ddd0}" +
  "img,.initials{width:40px;height:40px;border-radius:50%}.initials{display:grid;place-items:center;background:#c9c3b3}" +
  ".who{flex:1;display:flex;flex-direction:column}.who span{color:#5c5a53;font-size:14px}" +
  "button{font:inherit;padding:8px 16px;border:0;border-radius:8px;background:#20201d;color:#f6f3ec;cursor:pointer}";

function page(title: string, body: string): string {
  return (
    `<!doctype html><html lang="pt-BR"><head><meta charset="utf-8">` +
    `<meta name="viewport" content="width=device-width"><title>${escapeHtml(title)}</title>` +
    `<style>${PAGE_STYLE}</style></head><body><main>${body}</main></body></html>`
  );
}

export function errorPage(message: string): string {
  return page("Kelbor", `<h1>Não foi possível entrar</h1><p>${escapeHtml(message)}</p>`);
}

function userRow(user: DevUser, pendingId: string): string {
  const initials = user.name
    .split(" ")
    .map((part) => part.charAt(0))
    .join("")
    .slice(0, 2);
  const picture =
    user.picture === null
      ? `<span class="initials" aria-hidden="true">${escapeHtml(initials)}</span>`
      : `<img src="${escapeHtml(user.picture)}" alt="">`;
  return (
    `<li data-sub="${escapeHtml(user.sub)}">${picture}` +
    `<div class="who"><strong>${escapeHtml(user.name)}</strong><span>${escapeHtml(user.email)}</span></div>` +
    `<form method="post" action="/oidc/authorize/approve">` +
    `<input type="hidden" name="request_id" value="${escapeHtml(pendingId)}">` +
    `<input type="hidden" name="sub" value="${escapeHtml(user.sub)}">` +
    `<button type="submit">Continuar</button></form></li>`
  );
}

export function signInPage(pendingId: string): string {
  return page(
    "Entrar com a Kelbor",
    `<h1>Entrar com a Kelbor</h1><p>Ambiente de desenvolvimento: escolha a conta que vai entrar no Vindra.</p>` +
      `<ul>${SEEDED_USERS.map((user) => userRow(user, pendingId)).join("")}</ul>`,
  );
}

function approve(provider: Provider, res: ServerResponse, request: AuthorizationRequest, sub: string): void {
  const code = provider.store.issueCode(request, sub);
  redirectWith(res, request.redirectUri, { code, state: request.state });
}

const APPROVE_BODY_LIMIT = 16 * 1024;

async function readApproval(ctx: RequestContext): Promise<URLSearchParams> {
  if (mediaType(ctx.req) !== "application/x-www-form-urlencoded") {
    throw new HttpError(415, "INVALID_INPUT", "Envie o formulário como application/x-www-form-urlencoded.");
  }
  const form = new URLSearchParams((await readBody(ctx.req, APPROVE_BODY_LIMIT)).toString("utf8"));
  ctx.log.form = redactPairs(form);
  return form;
}

export function authorizeRoutes(provider: Provider): Route[] {
  return [
    {
      method: "GET",
      path: "/oidc/authorize",
      handler: ({ res, url }) => {
        const check = checkAuthorizationRequest(url.searchParams);
        if (check.kind === "page") return sendHtml(res, 400, errorPage(check.message));
        if (check.kind === "redirect") {
          return redirectWith(res, check.redirectUri, {
            error: check.error,
            error_description: check.description,
            state: check.state,
          });
        }
        const autoSub = provider.controls.autoApproveSub;
        if (autoSub !== null) return approve(provider, res, check.request, autoSub);
        sendHtml(res, 200, signInPage(provider.store.addPending(check.request)));
      },
    },
    {
      method: "POST",
      path: "/oidc/authorize/approve",
      handler: async (ctx) => {
        const form = await readApproval(ctx);
        const user = findUser(form.get("sub") ?? "");
        if (user === undefined) return sendHtml(ctx.res, 400, errorPage("Conta desconhecida."));
        const request = provider.store.takePending(form.get("request_id") ?? "");
        if (request === null) {
          return sendHtml(
            ctx.res,
            400,
            errorPage("Este pedido de login expirou ou já foi usado. Volte ao Vindra e tente novamente."),
          );
        }
        approve(provider, ctx.res, request, user.sub);
      },
    },
  ];
}
