/*
 * The pure rules of the account screens: how the signed-in person is named and drawn, and the names of the
 * files the exports write.
 */

export interface ProfileUser {
  sub?: string | undefined;
  name?: string | undefined;
  email?: string | undefined;
}

const present = (text: string | undefined): string | undefined => (text !== undefined && text.trim() !== "" ? text : undefined);

/** The name shown: the user's name, else e-mail, else subject, else "—". */
export function profileName(user: ProfileUser | null): string {
  return present(user?.name) ?? present(user?.email) ?? present(user?.sub) ?? "—";
}

/** The e-mail shown below the name, only when it says something the name does not. */
export function profileEmail(user: ProfileUser | null): string | null {
  const email = present(user?.email);
  return email === undefined || email === profileName(user) ? null : email;
}

/** The avatar's letters: the first letter of each of the name's first two words, upper-cased in the locale. */
export function profileInitials(name: string, locale: string): string {
  const letters = name
    .split(/\s+/)
    .filter((word) => /[\p{L}\p{N}]/u.test(word))
    .slice(0, 2)
    .map((word) => [...(word.match(/[\p{L}\p{N}]/u)?.[0] ?? "")][0] ?? "")
    .join("");
  return letters === "" ? "?" : letters.toLocaleUpperCase(locale);
}

export const JSON_EXPORT_FILE = "vindra-conta.json";

/** The service's export as the file writes it: JSON indented by two spaces. */
export function jsonExportText(data: unknown): string {
  return JSON.stringify(data, null, 2);
}

/** "vindra-conta-" with the date in UTC and ".zip". */
export function archiveFileName(at: Date): string {
  return `vindra-conta-${at.toISOString().slice(0, 10)}.zip`;
}
