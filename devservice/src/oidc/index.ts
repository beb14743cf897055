import type { Sleep } from "../controls.js";
import type { ServiceModule } from "../router.js";
import type { DevUser } from "../users.js";
import { authorizeRoutes } from "./authorize.js";
import { OidcControls } from "./controls.js";
import { discoveryRoutes } from "./discovery.js";
import { createSigningKey } from "./keys.js";
import type { Provider } from "./provider.js";
import { OidcStore } from "./store.js";
import { tokenRoutes } from "./token.js";
import { userinfoRoutes, verifyAccessToken } from "./userinfo.js";

export interface OidcOptions {
  /** The service's origin, e.g. "http://127.0.0.1:5000"; the issuer is its "/oidc". */
  readonly origin: string;
  /** Milliseconds since the epoch. */
  readonly now: () => number;
  readonly sleep: Sleep;
}

export interface OidcProvider {
  readonly issuer: string;
  readonly module: ServiceModule;
  /** The user a live access token issued by this provider speaks for, else null. */
  verifyAccessToken(token: string): DevUser | null;
}

/** The development OpenID Connect provider: one key pair, one public client, seeded users. */
export function createOidcProvider(options: OidcOptions): OidcProvider {
  const store = new OidcStore(options.now);
  const controls = new OidcControls(options.sleep);
  const provider: Provider = { issuer: `${options.origin}/oidc`, store, controls, key: createSigningKey() };
  return {
    issuer: provider.issuer,
    module: {
      routes: [
        ...discoveryRoutes(provider),
        ...authorizeRoutes(provider),
        ...tokenRoutes(provider),
        ...userinfoRoutes(provider),
      ],
      controls: controls.routes(store),
      reset: () => {
        store.reset();
        controls.reset();
      },
    },
    verifyAccessToken: (token) => verifyAccessToken(provider, token),
  };
}
