import { safeImageSrc } from "../../model";

/* What the image and link dialog's values become. */

const MAX_DATA_URL_LENGTH = 2_200_000;
const DATA_IMAGE = /^data:image\/(?:png|jpeg|webp|gif);base64,/i;

/** A link address: trimmed, "https://" put in front when it has no scheme, and http or https; else null. */
export function normaliseLinkAddress(value: string): string | null {
  const text = value.trim();
  if (text === "" || /[\u0000-\u001f\u007f\s]/.test(text)) return null;
  const withScheme = /^[a-z][a-z0-9+.-]*:/i.test(text) ? text : `https://${text}`;
  try {
    const url = new URL(withScheme);
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname !== "" ? withScheme : null;
  } catch {
    return null;
  }
}

/** An image address typed or pasted in the dialog: a small enough data URL of the four types as it is, else a link address. */
export function imageAddress(value: string): string | null {
  const text = value.trim();
  if (DATA_IMAGE.test(text)) return text.length <= MAX_DATA_URL_LENGTH ? safeImageSrc(text) : null;
  return normaliseLinkAddress(text);
}
