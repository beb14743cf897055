import { isApiRequestError } from "../outside";

/** Why a write of the page to the service failed, and whether trying again can help. */
export interface SaveFailure {
  kind: "conflict" | "too-large" | "transient";
  retryable: boolean;
  message: string;
}

export const SAVE_FAILURE_MESSAGES = {
  conflict: "A página foi alterada em outro dispositivo ou sessão.",
  "too-large": "A página excedeu o limite de conteúdo do servidor. Remova imagens grandes ou use URLs.",
  transient: "A página não foi enviada ao servidor. Verifique a conexão e tente novamente.",
} as const;

export function classifySaveFailure(error: unknown): SaveFailure {
  if (isApiRequestError(error)) {
    if (error.code === "PAGE_CONTENT_CONFLICT" || error.status === 409) {
      return { kind: "conflict", retryable: false, message: SAVE_FAILURE_MESSAGES.conflict };
    }
    if (error.code === "CONTENT_TOO_LARGE" || error.code === "PAYLOAD_TOO_LARGE" || error.status === 413) {
      return { kind: "too-large", retryable: false, message: SAVE_FAILURE_MESSAGES["too-large"] };
    }
  }
  return { kind: "transient", retryable: true, message: SAVE_FAILURE_MESSAGES.transient };
}
