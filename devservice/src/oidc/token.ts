import { createHash } from "node:crypto";
import type { IncomingMessage, OutgoingHttpHeaders } from "node:http";
import { HttpError, mediaType, readBody, sendJson } from "../http.js";
import { redactPairs } from "../requestLog.js";
import type { Route } from "../router.js";
import { findUser } from "../users.js";
import { isRegisteredClient } from "./client.js";
import { NO_STORE, sendOAuthError } from "./errors.js";
import { signJwt } from "./jwt.js";
import type { Provider } from "./provider.js";
import type { Grant, GrantType } from "./store.js";
import { userClaims } from "./userinfo.js";

class OAuthFailure {
  constructor(
    readonly status: number,
    readonly error: string,
    readonly description: string,
    readonly headers: OutgoingHttpHeaders = {},
  ) {}
}

const invalidRequest = (description: string) => new OAuthFailure(400, "invalid_request", description);
const invalidGrant = (description: string) => new OAuthFailure(400, "invalid_grant", description);
const invalidTarget = () =>
  new OAuthFailure(400, "invalid_target", "The resource does not match the one the grant was made for.");

const TOKEN_BODY_LIMIT = 64 * 1024;
// RFC 7636: 43 to 128 characters of the unreserved set.
const VERIFIER = /^[A-Za-z0-9\-._~]{43,128}$/;

function s256(verifier: string): string {
  return createHash("sha256").update(verifier, "ascii").digest("base64url");
}

/** A public client identifies itself by client_id alone and must not try to authenticate. */
function checkClient(req: IncomingMessage, form: URLSearchParams): OAuthFailure | string {
  if (req.headers.authorization !== undefined) {
    return new OAuthFailure(401, "invalid_client", "This client is public and must not authenticate.", {
      "www-authenticate": 'Basic realm="kelbor"',
    });
  }
  if (form.has("client_secret") || form.has("client_assertion")) {
    return new OAuthFailure(401, "invalid_client", "This client is public and must not authenticate.");
  }
  const clientId = form.get("client_id");
  if (clientId === null || !isRegisteredClient(clientId)) {
    return new OAuthFailure(401, "invalid_client", "Unknown client.");
  }
  return clientId;
}

function redeemCode(provider: Provider, clientId: string, form: URLSearchParams): Grant | OAuthFailure {
  const code = form.get("code");
  const redirectUri = form.get("redirect_uri");
  const verifier = form.get("code_verifier");
  if (code === null) return invalidRequest("The code parameter is required.");
  if (redirectUri === null) return invalidRequest("The redirect_uri parameter is required.");
  if (verifier === null) return invalidRequest("The code_verifier parameter is required.");

  const taken = provider.store.takeCode(code);
  if (taken === null) return invalidGrant("The authorization code is invalid or was already used.");
  const { code: grant, expired } = taken;
  if (expired) return invalidGrant("The authorization code has expired.");
  if (grant.clientId !== clientId) return invalidGrant("The authorization code was issued to another client.");
  if (grant.redirectUri !== redirectUri) {
    return invalidGrant("The redirect_uri does not match the one of the authorization request.");
  }
  if (!VERIFIER.test(verifier) || s256(verifier) !== grant.codeChallenge) {
    return invalidGrant("The code_verifier does not match the code_challenge.");
  }
  const resource = form.get("resource");
  if (resource !== null && resource !== grant.resource) return invalidTarget();
  return grant;
}

function rotateRefreshToken(provider: Provider, clientId: string, form: URLSearchParams): Grant | OAuthFailure {
  const token = form.get("refresh_token");
  if (token === null) return invalidRequest("The refresh_token parameter is required.");
  const grant = provider.store.findRefreshToken(token);
  if (grant === null) return invalidGrant("The refresh token is invalid or was already used.");
  if (grant.clientId !== clientId) return invalidGrant("The refresh token was issued to another client.");
  const resource = form.get("resource");
  if (resource !== null && resource !== grant.resource) return invalidTarget();
  // Rotation: a refresh token answers once; its successor comes with this answer.
  provider.store.revokeRefreshToken(token);
  return grant;
}

function answerTokens(provider: Provider, grant: Grant, grantType: GrantType): Record<string, unknown> | OAuthFailure {
  const user = findUser(grant.sub);
  if (user === undefined) return invalidGrant("The account of this grant no longer exists.");
  const issued = provider.store.issueTokens(grant, grantType);
  const now = provider.store.nowSeconds();
  const idToken = signJwt(
    {
      iss: provider.issuer,
      aud: grant.clientId,
      iat: now,
      exp: now + issued.expiresIn,
      auth_time: grant.authTime,
      ...userClaims(user, grant.scopes),
    },
    provider.key,
  );
  return {
    access_token: issued.accessToken,
    token_type: "Bearer",
    expires_in: issued.expiresIn,
    ...(issued.refreshToken === null ? {} : { refresh_token: issued.refreshToken }),
    id_token: idToken,
    scope: grant.scopes.join(" "),
  };
}

function exchange(provider: Provider, req: IncomingMessage, form: URLSearchParams): Record<string, unknown> | OAuthFailure {
  if (mediaType(req) !== "application/x-www-form-urlencoded") {
    return invalidRequest("The body must be application/x-www-form-urlencoded.");
  }
  const repeated = [...new Set(form.keys())].find((name) => form.getAll(name).length > 1);
  if (repeated !== undefined) return invalidRequest(`The ${repeated} parameter was given more than once.`);
  const clientId = checkClient(req, form);
  if (clientId instanceof OAuthFailure) return clientId;

  const grantType = form.get("grant_type");
  if (grantType === null) return invalidRequest("The grant_type parameter is required.");
  if (grantType !== "authorization_code" && grantType !== "refresh_token") {
    return new OAuthFailure(400, "unsupported_grant_type", "Only authorization_code and refresh_token are supported.");
  }
  if (provider.controls.invalidGrant.take() !== null) {
    return invalidGrant("The grant is invalid or has been revoked.");
  }
  const grant =
    grantType === "authorization_code" ? redeemCode(provider, clientId, form) : rotateRefreshToken(provider, clientId, form);
  return grant instanceof OAuthFailure ? grant : answerTokens(provider, grant, grantType);
}

export function tokenRoutes(provider: Provider): Route[] {
  return [
    {
      method: "POST",
      path: "/oidc/token",
      handler: async (ctx) => {
        let body: Buffer;
        try {
          body = await readBody(ctx.req, TOKEN_BODY_LIMIT);
        } catch (error) {
          if (error instanceof HttpError)
            return sendOAuthError(ctx.res, 400, "invalid_request", "The request body is too large.");
          throw error;
        }
        const form = new URLSearchParams(body.toString("utf8"));
        ctx.log.form = redactPairs(form);
        provider.store.countTokenRequest(form.get("grant_type"));
        if (await provider.controls.intercept("token", ctx.res)) return;

        const outcome = exchange(provider, ctx.req, form);
        if (outcome instanceof OAuthFailure) {
          return sendOAuthError(ctx.res, outcome.status, outcome.error, outcome.description, outcome.headers);
        }
        sendJson(ctx.res, 200, outcome, NO_STORE);
      },
    },
  ];
}
