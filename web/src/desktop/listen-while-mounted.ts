/**
 * Registers a native event listener for as long as a component is mounted; the answer is the effect's
 * clean-up. Events that arrive after the unmount are ignored, a registration that completes after it is
 * undone at once, and a failed one leaves nothing to undo (the wrapper has logged it). `listening` runs once
 * the listener is in place, told whether the component is still mounted whenever it asks.
 */
export function listenWhileMounted<Args extends unknown[]>(
  listen: (deliver: (...args: Args) => void) => Promise<() => void>,
  deliver: (...args: Args) => void,
  listening?: (mounted: () => boolean) => void,
): () => void {
  let stop: (() => void) | undefined;
  let mounted = true;
  listen((...args) => {
    if (mounted) deliver(...args);
  }).then(
    (unlisten) => {
      if (!mounted) {
        unlisten();
        return;
      }
      stop = unlisten;
      listening?.(() => mounted);
    },
    () => undefined,
  );
  return () => {
    mounted = false;
    stop?.();
  };
}
