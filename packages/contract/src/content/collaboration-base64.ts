/* Binary payloads of the frames as standard base64. */

const SLICE = 32_768;

/** The engine's own base64 codec, where it has one (WebKitGTK does): a long page's state is decoded at once. */
const engine = Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array };

/** Encodes in slices, so no argument list grows with the payload. */
export function toBase64(bytes: Uint8Array): string {
  const own = (bytes as Uint8Array & { toBase64?: () => string }).toBase64;
  if (own !== undefined) return own.call(bytes);
  let binary = "";
  for (let at = 0; at < bytes.length; at += SLICE) {
    binary += String.fromCharCode(...bytes.subarray(at, at + SLICE));
  }
  return btoa(binary);
}

/** Decodes standard base64; throws on anything else. */
export function fromBase64(text: string): Uint8Array {
  if (engine.fromBase64 !== undefined) return engine.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let at = 0; at < binary.length; at += 1) bytes[at] = binary.charCodeAt(at);
  return bytes;
}
