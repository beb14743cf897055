import { z } from "zod";
import { trimmedText } from "./common";
import { feedbackKindSchema, supportedLocaleSchema } from "./enums";
import { FEEDBACK_LIMITS } from "./limits";

export const accountPreferencesSchema = z.object({ locale: supportedLocaleSchema.nullable() });
export type AccountPreferences = z.infer<typeof accountPreferencesSchema>;
export const updateAccountPreferencesSchema = z.strictObject({ locale: supportedLocaleSchema });

export const createFeedbackInputSchema = z.strictObject({
  kind: feedbackKindSchema,
  message: trimmedText(1, FEEDBACK_LIMITS.messageMax),
  path: trimmedText(1, FEEDBACK_LIMITS.pathMax).optional(),
});
