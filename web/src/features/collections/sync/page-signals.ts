/* What the page tells about itself that the collection polls follow: network, focus, visibility. */

/** False only when the browser reports no network. */
export function browserOnline(): boolean {
  return typeof navigator === "undefined" || navigator.onLine !== false;
}

export function pageVisible(): boolean {
  return typeof document === "undefined" || document.visibilityState === "visible";
}

/** Calls `focus` when the window gains focus and `network` when the network goes or comes back. */
export function onPageSignals(handlers: { focus?: () => void; network?: () => void }): () => void {
  const { focus, network } = handlers;
  if (focus) window.addEventListener("focus", focus);
  if (network) {
    window.addEventListener("online", network);
    window.addEventListener("offline", network);
  }
  return () => {
    if (focus) window.removeEventListener("focus", focus);
    if (network) {
      window.removeEventListener("online", network);
      window.removeEventListener("offline", network);
    }
  };
}
