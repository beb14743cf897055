import { createHash, createPrivateKey, createPublicKey, generateKeyPairSync, type KeyObject } from "node:crypto";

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

/** A fresh RS256 key pair; the private half lives in this process's memory and the service's own store. */
export function createSigningKey(): SigningKey {
  return signingKeyOf(generateKeyPairSync("rsa", { modulusLength: 2048 }).privateKey);
}

/** The key saved by `exportSigningKey`; throws when the text holds no RSA private key. */
export function importSigningKey(pem: string): SigningKey {
  const privateKey = createPrivateKey({ key: pem, format: "pem" });
  if (privateKey.asymmetricKeyType !== "rsa") throw new Error(`the signing key is ${privateKey.asymmetricKeyType}, not RSA`);
  return signingKeyOf(privateKey);
}

export function exportSigningKey(key: SigningKey): string {
  return key.privateKey.export({ format: "pem", type: "pkcs8" }).toString();
}

function signingKeyOf(privateKey: KeyObject): SigningKey {
  const exported = createPublicKey(privateKey).export({ format: "jwk" });
  if (typeof exported.n !== "string" || typeof exported.e !== "string") {
    throw new Error("RSA public key exported without modulus or exponent");
  }
  // The key id is the key's JWK thumbprint: the same for a key read back from the store.
  const thumbprint = JSON.stringify({ e: exported.e, kty: "RSA", n: exported.n });
  const kid = createHash("sha256").update(thumbprint).digest("base64url");
  return { kid, privateKey, jwk: { kty: "RSA", n: exported.n, e: exported.e, kid, alg: "RS256", use: "sig" } };
}
