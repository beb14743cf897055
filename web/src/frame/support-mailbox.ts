/// <reference types="vite/client" />

/** The support mailbox the build names, or null when it names none (and no support link is shown). */
export const supportMailbox: string | null =
  ((import.meta.env?.VITE_VINDRA_SUPPORT_EMAIL as string | undefined) ?? "").trim() || null;
