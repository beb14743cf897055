import { z } from "zod";
import type { Sleep } from "../controls.js";
import { legacyPart } from "../persistence/database.js";
import { RecordTable } from "../persistence/records.js";
import type { ServiceModule } from "../router.js";
import type { DevUser } from "../users.js";
import { authorizeRoutes } from "./authorize.js";
import { OidcControls } from "./controls.js";
import { discoveryRoutes } from "./discovery.js";
import { createSigningKey, exportSigningKey, importSigningKey, type SigningKey } from "./keys.js";
import type { Provider } from "./provider.js";
import { OidcStore, refreshTokensSnapshotSchema } from "./store.js";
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

const SIGNING = "signing";
const pemSchema = z.string().refine((pem) => {
  try {
    importSigningKey(pem);
    return true;
  } catch {
    return false;
  }
}, "not an RSA private key");

/** A saved key, checked as it is read back. */
const signingKeySchema = z.string().transform((pem, ctx) => {
  try {
    return importSigningKey(pem);
  } catch (error) {
    ctx.addIssue({ code: "custom", message: error instanceof Error ? error.message : String(error) });
    return z.NEVER;
  }
});

/**
 * The development OpenID Connect provider: one key pair, one public client, seeded users. The key and the
 * live refresh tokens are what it keeps across a restart, so a session the desktop stored stays valid.
 */
export function createOidcProvider(options: OidcOptions): OidcProvider {
  const store = new OidcStore(options.now);
  const controls = new OidcControls(options.sleep);
  // The private key in PEM; the service's store puts its own in place of the one made here.
  // A stored key that is no key gives way to this one: sessions then sign in again, the rest is kept.
  const keys = new RecordTable("oidc_keys", pemSchema, { ownRowStandsIn: true });
  keys.set(SIGNING, exportSigningKey(createSigningKey()));
  let signing: { pem: string; key: SigningKey } | null = null;
  const provider: Provider = {
    issuer: `${options.origin}/oidc`,
    store,
    controls,
    get key() {
      const pem = keys.get(SIGNING)!;
      if (signing?.pem !== pem) signing = { pem, key: importSigningKey(pem) };
      return signing.key;
    },
  };
  return {
    issuer: provider.issuer,
    module: {
      routes: [...discoveryRoutes(provider), ...authorizeRoutes(provider), ...tokenRoutes(provider), ...userinfoRoutes(provider)],
      controls: controls.routes(store),
      reset: () => {
        store.reset();
        controls.reset();
      },
      tables: [keys, ...store.tables()],
      legacy: legacyPart(
        "oidc",
        z.strictObject({ signingKey: signingKeySchema, refreshTokens: refreshTokensSnapshotSchema }),
        (saved) => {
          keys.set(SIGNING, exportSigningKey(saved.signingKey));
          store.restoreRefreshTokens(saved.refreshTokens);
        },
      ),
    },
    verifyAccessToken: (token) => verifyAccessToken(provider, token),
  };
}
