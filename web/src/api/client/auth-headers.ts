/** Headers that carry the current sign-in method's credentials. */
export type AuthHeaders = Readonly<Record<string, string>>;

/** The pair of operations of the current sign-in method. */
export interface HeaderProvider {
  getHeaders(): Promise<AuthHeaders> | AuthHeaders;
  /** Fresh headers after a refused token, or null when the session cannot be refreshed. */
  refresh?: () => Promise<AuthHeaders | null> | AuthHeaders | null;
}

let current: HeaderProvider | null = null;
let filled = 0;

/** Fills the one slot; the returned function empties it only while it still holds this provider. */
export function registerHeaderProvider(provider: HeaderProvider): () => void {
  current = provider;
  filled += 1;
  return () => {
    if (current === provider) current = null;
  };
}

/** Which filling of the slot holds now: it changes with each identity, so what one identity got is not another's. */
export function headerProviderTurn(): number {
  return current === null ? 0 : filled;
}

/** The slot's headers; none while it is empty or when the method cannot give any. */
export async function getAuthHeaders(): Promise<AuthHeaders> {
  try {
    return current === null ? {} : await current.getHeaders();
  } catch {
    return {};
  }
}

/** The slot's fresh headers; null while it is empty, without a refresh, or when refreshing fails. */
export async function refreshAuthHeaders(): Promise<AuthHeaders | null> {
  const refresh = current?.refresh;
  try {
    return refresh === undefined ? null : await refresh();
  } catch {
    return null;
  }
}
