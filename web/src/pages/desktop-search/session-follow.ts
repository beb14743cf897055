/*
 * Whether the search page should load again to follow the program's session. A page that loaded again for a
 * session and still disagrees with it (its own read of the session failed) does not load again for the same
 * one, so a failing read cannot make the window reload over and over.
 */

const FOLLOWED_KEY = "vindra:desktop:search-followed";

function session(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

export function shouldReloadFor(pageSub: string | null, nativeSub: string | null, store: Storage | null = session()): boolean {
  if (store === null) return false;
  try {
    if (pageSub === nativeSub) {
      store.removeItem(FOLLOWED_KEY);
      return false;
    }
    const target = nativeSub ?? "";
    if (store.getItem(FOLLOWED_KEY) === target) return false;
    store.setItem(FOLLOWED_KEY, target);
    return true;
  } catch {
    // Without a memory across loads the page keeps what it has rather than risk reloading again and again.
    return false;
  }
}
