import { createHash, randomBytes } from "node:crypto";
import { z } from "zod";
import { RecordTable, type StoredTable } from "../persistence/records.js";

/** What a user granted a client: carried from the code to every token issued for it. */
const grantSchema = z.strictObject({
  clientId: z.string(),
  sub: z.string(),
  scopes: z.array(z.string()).readonly(),
  /** The resource indicator the grant was made for, or null when none was asked. */
  resource: z.string().nullable(),
  /** Unix seconds of the sign-in. */
  authTime: z.number(),
});
export type Grant = Readonly<z.infer<typeof grantSchema>>;

/** The live refresh tokens as a JSON store of earlier versions saved them: by digest, never the tokens themselves. */
export const refreshTokensSnapshotSchema = z.array(z.strictObject({ digest: z.string(), grant: grantSchema }));
export type RefreshTokensSnapshot = z.infer<typeof refreshTokensSnapshotSchema>;

/** A checked authorization request, waiting for a user or turned into a code. */
export interface AuthorizationRequest {
  readonly clientId: string;
  readonly redirectUri: string;
  readonly scopes: readonly string[];
  readonly state: string;
  readonly codeChallenge: string;
  readonly resource: string | null;
}

export interface AuthorizationCode extends Grant {
  readonly redirectUri: string;
  readonly codeChallenge: string;
  readonly expiresAt: number;
}

interface AccessToken extends Grant {
  readonly expiresAt: number;
}

export interface IssuedTokens {
  readonly accessToken: string;
  readonly refreshToken: string | null;
  readonly expiresIn: number;
}

export type GrantType = "authorization_code" | "refresh_token";

const CODE_LIFETIME_MS = 60_000;
const PENDING_LIFETIME_MS = 10 * 60_000;
export const DEFAULT_TOKEN_LIFETIME_SECONDS = 3600;

function randomToken(): string {
  return randomBytes(32).toString("base64url");
}

const digestOf = (token: string): string => createHash("sha256").update(token).digest("base64url");

/** Codes, tokens and sign-in pages in flight; everything lives in memory until reset. */
export class OidcStore {
  private pending = new Map<string, { request: AuthorizationRequest; expiresAt: number }>();
  private codes = new Map<string, AuthorizationCode>();
  private accessTokens = new Map<string, AccessToken>();
  /** By the digest of the token: the service's store holds no token that could be used. */
  private readonly refreshTokens = new RecordTable("oidc_refresh_tokens", grantSchema);
  tokenLifetimeSeconds = DEFAULT_TOKEN_LIFETIME_SECONDS;
  readonly tokenRequests = { authorization_code: 0, refresh_token: 0, other: 0 };
  readonly tokensIssued = { authorization_code: 0, refresh_token: 0 };

  constructor(private readonly now: () => number) {}

  nowSeconds(): number {
    return Math.floor(this.now() / 1000);
  }

  /** Keeps a request while its sign-in page is shown; the id goes into the page's forms. */
  addPending(request: AuthorizationRequest): string {
    this.sweep();
    const id = randomToken();
    this.pending.set(id, { request, expiresAt: this.now() + PENDING_LIFETIME_MS });
    return id;
  }

  /** A pending request is answered once. */
  takePending(id: string): AuthorizationRequest | null {
    const entry = this.pending.get(id);
    this.pending.delete(id);
    return entry !== undefined && entry.expiresAt > this.now() ? entry.request : null;
  }

  issueCode(request: AuthorizationRequest, sub: string): string {
    this.sweep();
    const code = randomToken();
    this.codes.set(code, {
      clientId: request.clientId,
      sub,
      scopes: request.scopes,
      resource: request.resource,
      authTime: this.nowSeconds(),
      redirectUri: request.redirectUri,
      codeChallenge: request.codeChallenge,
      expiresAt: this.now() + CODE_LIFETIME_MS,
    });
    return code;
  }

  /** A code is used up by the first attempt to redeem it, whatever that attempt's outcome. */
  takeCode(code: string): { code: AuthorizationCode; expired: boolean } | null {
    const found = this.codes.get(code);
    if (found === undefined) return null;
    this.codes.delete(code);
    return { code: found, expired: found.expiresAt <= this.now() };
  }

  issueTokens(grant: Grant, grantType: GrantType): IssuedTokens {
    this.sweep();
    const expiresIn = this.tokenLifetimeSeconds;
    const accessToken = randomToken();
    this.accessTokens.set(accessToken, { ...grant, expiresAt: this.now() + expiresIn * 1000 });
    let refreshToken: string | null = null;
    if (grant.scopes.includes("offline_access")) {
      refreshToken = randomToken();
      // The grant alone: a code's own fields (redirect, challenge, expiry) do not outlive it.
      const { clientId, sub, scopes, resource, authTime } = grant;
      this.refreshTokens.set(digestOf(refreshToken), { clientId, sub, scopes, resource, authTime });
    }
    this.tokensIssued[grantType] += 1;
    return { accessToken, refreshToken, expiresIn };
  }

  findAccessToken(token: string): Grant | null {
    const found = this.accessTokens.get(token);
    return found !== undefined && found.expiresAt > this.now() ? found : null;
  }

  findRefreshToken(token: string): Grant | null {
    return this.refreshTokens.get(digestOf(token)) ?? null;
  }

  revokeRefreshToken(token: string): void {
    this.refreshTokens.delete(digestOf(token));
  }

  /** What this store keeps in the service's store. */
  tables(): StoredTable[] {
    return [this.refreshTokens];
  }

  restoreRefreshTokens(saved: RefreshTokensSnapshot): void {
    this.refreshTokens.clear();
    for (const { digest, grant } of saved) this.refreshTokens.set(digest, grant);
  }

  countTokenRequest(grantType: string | null): void {
    if (grantType === "authorization_code" || grantType === "refresh_token") this.tokenRequests[grantType] += 1;
    else this.tokenRequests.other += 1;
  }

  summary(): Record<string, unknown> {
    const now = this.now();
    let liveAccessTokens = 0;
    for (const token of this.accessTokens.values()) if (token.expiresAt > now) liveAccessTokens += 1;
    return {
      tokenRequests: { ...this.tokenRequests },
      tokensIssued: { ...this.tokensIssued },
      liveRefreshTokens: this.refreshTokens.size,
      liveAccessTokens,
    };
  }

  reset(): void {
    this.pending.clear();
    this.codes.clear();
    this.accessTokens.clear();
    this.refreshTokens.clear();
    this.tokenLifetimeSeconds = DEFAULT_TOKEN_LIFETIME_SECONDS;
    this.tokenRequests.authorization_code = 0;
    this.tokenRequests.refresh_token = 0;
    this.tokenRequests.other = 0;
    this.tokensIssued.authorization_code = 0;
    this.tokensIssued.refresh_token = 0;
  }

  /** Drops what has expired, so a long-running service does not grow without bound. */
  private sweep(): void {
    const now = this.now();
    for (const [key, entry] of this.pending) if (entry.expiresAt <= now) this.pending.delete(key);
    for (const [key, entry] of this.codes) if (entry.expiresAt <= now) this.codes.delete(key);
    for (const [key, entry] of this.accessTokens) if (entry.expiresAt <= now) this.accessTokens.delete(key);
  }
}
