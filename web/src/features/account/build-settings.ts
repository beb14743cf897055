/// <reference types="vite/client" />

/** The outside assistant's page for the Vindra connector, fixed when the client is built. */
export const connectorPageUrl: string =
  ((import.meta.env?.VITE_VINDRA_ASSISTANT_CONNECTOR_URL as string | undefined) ?? "").trim() || "https://chatgpt.com/";
