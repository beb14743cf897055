import { sign } from "node:crypto";
import type { SigningKey } from "./keys.js";

function encodeSegment(value: unknown): string {
  return Buffer.from(JSON.stringify(value), "utf8").toString("base64url");
}

/** A compact JWS (RS256) over the given claims. */
export function signJwt(claims: Readonly<Record<string, unknown>>, key: SigningKey): string {
  const signingInput = `${encodeSegment({ alg: "RS256", typ: "JWT", kid: key.kid })}.${encodeSegment(claims)}`;
  const signature = sign("sha256", Buffer.from(signingInput, "ascii"), key.privateKey);
  return `${signingInput}.${signature.toString("base64url")}`;
}
