import type { Locale } from "@vindra/i18n";
import { apiRequest } from "../../api/client/request";
import { accountPreferencesSchema, updateAccountPreferencesSchema } from "@vindra/contract";
import { resources } from "../../api/resources";

/** The language kept in the signed-in user's account, if any. */
export async function fetchAccountLocale(signal: AbortSignal): Promise<Locale | undefined> {
  const answer = accountPreferencesSchema.parse(await apiRequest(resources.accountPreferences(), { signal }));
  return answer.locale ?? undefined;
}

/** Keeps a language in the signed-in user's account. */
export async function sendAccountLocale(locale: Locale): Promise<void> {
  await apiRequest(resources.accountPreferences(), {
    method: "PATCH",
    body: updateAccountPreferencesSchema.parse({ locale }),
  });
}
