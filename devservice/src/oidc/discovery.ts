import { sendJson } from "../http.js";
import type { Route } from "../router.js";
import { SUPPORTED_SCOPES } from "./client.js";
import type { Provider } from "./provider.js";

export function discoveryDocument(issuer: string): Record<string, unknown> {
  return {
    issuer,
    authorization_endpoint: `${issuer}/authorize`,
    token_endpoint: `${issuer}/token`,
    userinfo_endpoint: `${issuer}/userinfo`,
    jwks_uri: `${issuer}/jwks`,
    response_types_supported: ["code"],
    response_modes_supported: ["query"],
    grant_types_supported: ["authorization_code", "refresh_token"],
    subject_types_supported: ["public"],
    id_token_signing_alg_values_supported: ["RS256"],
    scopes_supported: SUPPORTED_SCOPES,
    claims_supported: ["sub", "iss", "aud", "exp", "iat", "auth_time", "name", "email", "email_verified", "picture"],
    token_endpoint_auth_methods_supported: ["none"],
    code_challenge_methods_supported: ["S256"],
  };
}

export function discoveryRoutes(provider: Provider): Route[] {
  return [
    {
      method: "GET",
      path: "/oidc/.well-known/openid-configuration",
      handler: async ({ res }) => {
        if (await provider.controls.intercept("discovery", res)) return;
        sendJson(res, 200, discoveryDocument(provider.issuer));
      },
    },
    {
      method: "GET",
      path: "/oidc/jwks",
      handler: ({ res }) => sendJson(res, 200, { keys: [provider.key.jwk] }),
    },
  ];
}
