/** A failure of the media code; its message is a Portuguese source text, translated where it is shown. */
export class MediaError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "MediaError";
  }
}

export const isMediaError = (value: unknown): value is MediaError => value instanceof MediaError;
