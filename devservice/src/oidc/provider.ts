import type { OidcControls } from "./controls.js";
import type { SigningKey } from "./keys.js";
import type { OidcStore } from "./store.js";

/** What every endpoint of the provider shares. */
export interface Provider {
  /** "http://host:port/oidc", without a trailing slash. */
  readonly issuer: string;
  readonly store: OidcStore;
  readonly controls: OidcControls;
  /** The key the provider signs with: made at the first start, then the one in the service's store. */
  readonly key: SigningKey;
}
