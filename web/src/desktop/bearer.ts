import type { AuthHeaders } from "../api/client/auth-headers";

/** The request headers of a token the program answers; none when it has no token or could not answer. */
export async function bearerHeaders(token: Promise<string | null>): Promise<AuthHeaders | null> {
  try {
    const value = await token;
    return value ? { Authorization: `Bearer ${value}` } : null;
  } catch {
    return null;
  }
}
