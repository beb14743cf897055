import { createHash, generateKeyPairSync, type KeyObject } from "node:crypto";

export interface PublicJwk {
  readonly kty: "RSA";
  readonly n: string;
  readonly e: string;
  readonly kid: string;
  readonly alg: "RS256";
  readonly use: "sig";
}

export interface SigningKey {
  readonly kid: string;
  readonly privateKey: KeyObject;
  readonly jwk: PublicJwk;
}

/** A fresh RS256 key pair; the private half lives only in this process's memory. */
export function createSigningKey(): SigningKey {
  const { publicKey, privateKey } = generateKeyPairSync("rsa", { modulusLength: 2048 });
  const exported = publicKey.export({ format: "jwk" });
  if (typeof exported.n !== "string" || typeof exported.e !== "string") {
    throw new Error("RSA public key exported without modulus or exponent");
  }
  // The key id is the key's JWK thumbprint: stable for the key, unique across restarts.
  const thumbprint = JSON.stringify({ e: exported.e, kty: "RSA", n: exported.n });
  const kid = createHash("sha256").update(thumbprint).digest("base64url");
  return { kid, privateKey, jwk: { kty: "RSA", n: exported.n, e: exported.e, kid, alg: "RS256", use: "sig" } };
}
