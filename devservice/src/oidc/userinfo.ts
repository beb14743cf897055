import type { IncomingMessage } from "node:http";
import type { Route, RequestContext } from "../router.js";
import { findUser, type DevUser } from "../users.js";
import { NO_STORE, sendOAuthError } from "./errors.js";
import type { Provider } from "./provider.js";
import { sendJson } from "../http.js";

/** The claims about a user that the granted scopes release. */
export function userClaims(user: DevUser, scopes: readonly string[]): Record<string, unknown> {
  const claims: Record<string, unknown> = { sub: user.sub };
  if (scopes.includes("profile")) {
    claims.name = user.name;
    claims.picture = user.picture;
  }
  if (scopes.includes("email")) {
    claims.email = user.email;
    claims.email_verified = user.emailVerified;
  }
  return claims;
}

/** The token of an "Authorization: Bearer <token>" header, or null. */
export function bearerToken(req: IncomingMessage): string | null {
  const match = /^Bearer +([A-Za-z0-9\-._~+/]+=*) *$/i.exec(req.headers.authorization ?? "");
  return match?.[1] ?? null;
}

/** The user an access token issued here speaks for, while it is valid. */
export function verifyAccessToken(provider: Provider, token: string): DevUser | null {
  const grant = provider.store.findAccessToken(token);
  return grant === null ? null : (findUser(grant.sub) ?? null);
}

async function userinfo(provider: Provider, { req, res }: RequestContext): Promise<void> {
  if (await provider.controls.intercept("userinfo", res)) return;
  const token = bearerToken(req);
  if (token === null) {
    return sendOAuthError(res, 401, "invalid_request", "A bearer access token is required.", {
      "www-authenticate": 'Bearer realm="kelbor"',
    });
  }
  const grant = provider.store.findAccessToken(token);
  const user = grant === null ? undefined : findUser(grant.sub);
  if (grant === null || user === undefined) {
    return sendOAuthError(res, 401, "invalid_token", "The access token is invalid or has expired.", {
      "www-authenticate":
        'Bearer realm="kelbor", error="invalid_token", error_description="The access token is invalid or has expired."',
    });
  }
  sendJson(res, 200, userClaims(user, grant.scopes), NO_STORE);
}

export function userinfoRoutes(provider: Provider): Route[] {
  // OpenID Connect asks for both methods at the user-information endpoint.
  return [
    { method: "GET", path: "/oidc/userinfo", handler: (ctx) => userinfo(provider, ctx) },
    { method: "POST", path: "/oidc/userinfo", handler: (ctx) => userinfo(provider, ctx) },
  ];
}
