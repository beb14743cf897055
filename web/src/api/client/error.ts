/** The one error value of the API client. */
export class ApiRequestError extends Error {
  readonly status: number;
  readonly code: string;
  readonly requestId: string | undefined;
  readonly details: unknown;

  constructor(init: { status: number; code: string; message: string; requestId?: string; details?: unknown }) {
    super(init.message);
    this.name = "ApiRequestError";
    this.status = init.status;
    this.code = init.code;
    this.requestId = init.requestId;
    this.details = init.details;
  }
}

export function isApiRequestError(value: unknown): value is ApiRequestError {
  return value instanceof ApiRequestError;
}

/** An answer of the service that says the request itself was refused; asking again cannot change it. */
export function isClientErrorAnswer(value: unknown): boolean {
  return isApiRequestError(value) && value.status >= 400 && value.status < 500;
}
