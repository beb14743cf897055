import { isApiRequestError } from "./client/error";
import { apiDownload, apiRequest, SESSION_EXPIRED_EVENT, type DownloadedFile } from "./client/request";
import { resources } from "./resources";

/*
 * The account's own requests: its data export, as JSON and as the service's archive, and its deletion.
 */

/** The service's export of the account, as it answered it. */
export function exportAccount(signal?: AbortSignal): Promise<unknown> {
  return apiRequest<unknown>(resources.accountExport(), { ...(signal === undefined ? {} : { signal }) });
}

/**
 * The account archive, byte for byte. The download path refreshes the session once on a 401; an archive still
 * refused then means the session is gone, which the page is told as any other request would tell it.
 */
export async function downloadAccountArchive(signal?: AbortSignal): Promise<DownloadedFile> {
  try {
    return await apiDownload(resources.accountExportArchive(), { ...(signal === undefined ? {} : { signal }) });
  } catch (error) {
    if (isApiRequestError(error) && error.status === 401 && typeof window !== "undefined") {
      window.dispatchEvent(new Event(SESSION_EXPIRED_EVENT));
    }
    throw error;
  }
}

export function deleteAccount(): Promise<void> {
  return apiRequest<void>(resources.account(), { method: "DELETE" });
}
