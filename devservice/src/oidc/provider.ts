import type { OidcControls } from "./controls.js";
import type { SigningKey } from "./keys.js";
import type { OidcStore } from "./store.js";

/** What every endpoint of the provider shares. */
export interface Provider {
  /** "http://host:port/oidc", without a trailing slash. */
  readonly issuer: string;
  readonly store: OidcStore;
  readonly controls: OidcControls;
  /** Replaced by the saved one when the service reads its store. */
  key: SigningKey;
}
