/**
 * Registers a native event listener for as long as a component is mounted; the answer is the effect's
 * clean-up. A registration that completes after the unmount is undone at once, and a failed one is ignored.
 */
export function listenWhileMounted(listen: (callback: () => void) => Promise<() => void>, callback: () => void): () => void {
  let stop: (() => void) | undefined;
  let live = true;
  listen(callback).then(
    (unlisten) => {
      if (live) stop = unlisten;
      else unlisten();
    },
    () => undefined,
  );
  return () => {
    live = false;
    stop?.();
  };
}
